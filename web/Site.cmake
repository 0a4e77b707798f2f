# Finishes the browser build's site once its files are in place (cmake -P, run by
# web/Page.cmake): names the game's file package after its content, writes the game's
# files' digests into the page, writes the service worker with every file's digest and a
# cache named after the build (a hash of them all), and zips the site, index.html at the
# zip's root, for a game host. The same files give the same site and zip, byte for byte, and
# running it again on its own output changes nothing.
# Takes SITE (the site's directory), FILES (its files, relative, ;-separated), TEMPLATE
# (web/sw.js) and ZIP (the zip to write).
set(cache_prefix "brevant-")
set(hash_length 16)
# The files the page fetches itself and checks against the digests written into it.
set(game_files index.data index.wasm index.js)

# Writes content to path unless the file already holds it.
function(replace_file path content)
  file(READ "${path}" old)
  if(NOT old STREQUAL content)
    file(WRITE "${path}" "${content}")
  endif()
endfunction()

# Emscripten's file packager gives its package a random uuid on every link; the game has no
# use for it, but a new one would make every rebuild a new site. It becomes the package's
# own digest, in the uuid's form.
file(SHA256 "${SITE}/index.data" digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" package_uuid "${digest}")
file(READ "${SITE}/index.js" script)
string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "\"package_uuid\":\"${package_uuid}\"" fixed "${script}")
if(fixed STREQUAL script AND NOT script MATCHES "\"package_uuid\":\"${package_uuid}\"")
  message(FATAL_ERROR "no package_uuid in ${SITE}/index.js")
endif()
replace_file("${SITE}/index.js" "${fixed}")

# The page's own list: file:digest pairs in the content of its brevant-digests meta tag.
set(page_digests "")
foreach(file IN LISTS game_files)
  file(SHA256 "${SITE}/${file}" digest)
  list(APPEND page_digests "${file}:${digest}")
endforeach()
list(JOIN page_digests " " page_digests)
file(READ "${SITE}/index.html" page)
set(digests_pattern "<meta name=\"brevant-digests\" content=\"[^\"]*\">")
if(NOT page MATCHES "${digests_pattern}")
  message(FATAL_ERROR "no brevant-digests meta tag in ${SITE}/index.html")
endif()
string(REGEX REPLACE "${digests_pattern}" "<meta name=\"brevant-digests\" content=\"${page_digests}\">" page "${page}")
replace_file("${SITE}/index.html" "${page}")

set(manifest "")
set(quoted "")
set(digests "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND manifest "${file} ${digest}\n")
  list(APPEND quoted "\"${file}\"")
  list(APPEND digests "\"${file}\": \"${digest}\"")
endforeach()
string(SHA256 build "${manifest}")
string(SUBSTRING "${build}" 0 ${hash_length} build)
set(BREVANT_CACHE "${cache_prefix}${build}")
list(JOIN quoted ", " BREVANT_FILES)
list(JOIN digests ",\n  " BREVANT_DIGESTS)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)

find_program(PYTHON NAMES python3 REQUIRED)
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/zip_site.py" "${SITE}" "${ZIP}" ${FILES} sw.js
  RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "cannot write ${ZIP}")
endif()
