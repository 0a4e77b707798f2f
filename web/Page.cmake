# The browser build's page in build/web/site: our page with the game's script, its
# WebAssembly and its files preloaded at /assets, plus the font's licence beside them.
# Every file is static, so any web server can host the directory as it is.
set(BREVANT_SITE ${CMAKE_BINARY_DIR}/site)
set(BREVANT_SHELL ${PROJECT_SOURCE_DIR}/web/shell.html)

add_executable(brevant app/mainWeb.cpp)
target_link_libraries(brevant PRIVATE brevant_core)
set_target_properties(brevant PROPERTIES
  OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${BREVANT_SITE})

set(brevant_preloads)
set(brevant_page_inputs ${BREVANT_SHELL})
foreach(asset IN LISTS BREVANT_ASSETS)
  list(APPEND brevant_preloads "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/${asset}@/${asset}")
  list(APPEND brevant_page_inputs ${PROJECT_SOURCE_DIR}/${asset})
endforeach()
target_link_options(brevant PRIVATE
  "SHELL:--shell-file ${BREVANT_SHELL}"
  # The packaged HTML minifier does not run; the page is small as written.
  -sMINIFY_HTML=0
  -sENVIRONMENT=web
  ${brevant_preloads})
# The link reads the page and the preloaded files: a change to any of them relinks.
set_property(TARGET brevant APPEND PROPERTY LINK_DEPENDS ${brevant_page_inputs})

add_custom_command(TARGET brevant POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/font-LICENSE.txt ${BREVANT_SITE}/font-LICENSE.txt)

# The page's own script and style for its status area, copied beside it.
set(brevant_page_copies)
foreach(file IN ITEMS status.js status.css)
  add_custom_command(OUTPUT ${BREVANT_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/${file} ${BREVANT_SITE}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND brevant_page_copies ${BREVANT_SITE}/${file})
endforeach()
add_custom_target(brevant_page_files ALL DEPENDS ${brevant_page_copies})
