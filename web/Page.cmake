# The browser build's page in build/web/site: our page with the game's script, its
# WebAssembly and its files preloaded at /assets, plus the font's licence, the page's own
# scripts, its icons, its web app manifest and its service worker beside them. Every file
# is static, so any web server can host the directory as it is; build/web/brevant-web.zip
# holds the same files for a game host.
set(BREVANT_SITE ${CMAKE_BINARY_DIR}/site)
set(BREVANT_SHELL ${PROJECT_SOURCE_DIR}/web/shell.html)

add_executable(brevant ${BREVANT_ENTRY_POINT})
target_link_libraries(brevant PRIVATE brevant_core)
set_target_properties(brevant PROPERTIES
  OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${BREVANT_SITE})

# A first visit downloads the game's code and files before the board shows, so they are
# built for size: the code optimised for size across the whole program (the C and C++
# libraries' link-time builds included), without the type information and exception
# tables it never uses, with Emscripten's small allocator (frames allocate nothing), and
# wasm-opt run by the link at the same level. docs/performance.md has the figures.
set(brevant_size_options -Oz -flto -fno-rtti -fno-exceptions)
foreach(target brevant_core ${BREVANT_STB} brevant)
  target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:${brevant_size_options}>")
endforeach()
target_link_options(brevant PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-Oz;-flto>" -sMALLOC=emmalloc)

# The font atlas, the largest preloaded file, recompressed without loss by zopflipng: the
# same pixels (its grey levels stored once instead of three times; the game reads them back
# as RGB), in less than half the bytes. The desktop builds keep assets/font.png as it is.
find_program(BREVANT_ZOPFLIPNG zopflipng NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(brevant_small_font ${CMAKE_BINARY_DIR}/preloads/font.png)
add_custom_command(OUTPUT ${brevant_small_font}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/preloads
  # zopflipng keeps an existing output that is smaller than its new one: none is left.
  COMMAND ${CMAKE_COMMAND} -E rm -f ${brevant_small_font}
  COMMAND ${BREVANT_ZOPFLIPNG} -y ${PROJECT_SOURCE_DIR}/assets/font.png ${brevant_small_font}
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/font.png
  VERBATIM)
add_custom_target(brevant_small_font DEPENDS ${brevant_small_font})
add_dependencies(brevant brevant_small_font)

set(brevant_preloads)
set(brevant_page_inputs ${BREVANT_SHELL})
foreach(asset IN LISTS BREVANT_ASSETS)
  set(preloaded ${PROJECT_SOURCE_DIR}/${asset})
  if(asset STREQUAL "assets/font.png")
    set(preloaded ${brevant_small_font})
  endif()
  list(APPEND brevant_preloads "SHELL:--preload-file ${preloaded}@/${asset}")
  list(APPEND brevant_page_inputs ${preloaded})
endforeach()
target_link_options(brevant PRIVATE
  "SHELL:--shell-file ${BREVANT_SHELL}"
  # The packaged HTML minifier does not run; the page is small as written.
  -sMINIFY_HTML=0
  -sENVIRONMENT=web
  ${brevant_preloads})
# The link reads the page and the preloaded files: a change to any of them relinks.
set_property(TARGET brevant APPEND PROPERTY LINK_DEPENDS ${brevant_page_inputs})

# The game's script minified once linked: Debian's Emscripten has no working Closure
# Compiler, so terser shortens its names and drops what is never reached (web/minify.js).
find_program(BREVANT_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(TARGET brevant POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
    ${BREVANT_NODE} ${PROJECT_SOURCE_DIR}/web/minify.js ${BREVANT_SITE}/index.js
  VERBATIM)

add_custom_command(TARGET brevant POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/font-LICENSE.txt ${BREVANT_SITE}/font-LICENSE.txt)

# The page's own files, copied beside it.
set(brevant_page_files fit.js touch.js page.js status.js page.css manifest.webmanifest)
set(brevant_page_icons ${PROJECT_SOURCE_DIR}/desktop/icons/brevant-48.png ${PROJECT_SOURCE_DIR}/desktop/icons/brevant-256.png
  ${PROJECT_SOURCE_DIR}/web/icons/brevant-192.png ${PROJECT_SOURCE_DIR}/web/icons/brevant-512.png
  ${PROJECT_SOURCE_DIR}/web/icons/brevant-maskable-512.png)
set(brevant_site_files index.html index.js index.wasm index.data font-LICENSE.txt)
set(brevant_site_copies)
set(brevant_site_sources)
foreach(file IN LISTS brevant_page_files)
  list(APPEND brevant_site_files ${file})
  list(APPEND brevant_site_sources ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND brevant_site_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/${file}
    ${BREVANT_SITE}/${file})
endforeach()
foreach(icon IN LISTS brevant_page_icons)
  get_filename_component(name ${icon} NAME)
  list(APPEND brevant_site_files icons/${name})
  list(APPEND brevant_site_sources ${icon})
  list(APPEND brevant_site_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icon} ${BREVANT_SITE}/icons/${name})
endforeach()

# Once the game and the page's files are in: the service worker, named after the build, and
# the zip.
set(BREVANT_WEB_ZIP ${CMAKE_BINARY_DIR}/brevant-web.zip)
add_custom_command(OUTPUT ${BREVANT_SITE}/sw.js ${BREVANT_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BREVANT_SITE}/icons
  ${brevant_site_copies}
  COMMAND ${CMAKE_COMMAND} "-DSITE=${BREVANT_SITE}" "-DFILES=${brevant_site_files}"
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js -DZIP=${BREVANT_WEB_ZIP} -P ${PROJECT_SOURCE_DIR}/web/Site.cmake
  DEPENDS brevant $<TARGET_FILE:brevant> ${brevant_site_sources} ${PROJECT_SOURCE_DIR}/web/sw.js
    ${PROJECT_SOURCE_DIR}/web/Site.cmake ${PROJECT_SOURCE_DIR}/web/zip_site.py ${PROJECT_SOURCE_DIR}/assets/font-LICENSE.txt
  VERBATIM)
add_custom_target(brevant_site ALL DEPENDS ${BREVANT_SITE}/sw.js ${BREVANT_WEB_ZIP})
