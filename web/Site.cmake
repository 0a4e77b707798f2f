# Finishes the browser build's site once its files are in place (cmake -P, run by
# web/Page.cmake): writes the service worker with a cache named after the build (a hash of
# every file it keeps) and zips the site, index.html at the zip's root, for a game host.
# Takes SITE (the site's directory), FILES (its files, relative, ;-separated), TEMPLATE
# (web/sw.js) and ZIP (the zip to write).
set(cache_prefix "brevant-")
set(hash_length 16)
# Zip entries carry this time, so that the same files give the same zip.
set(zip_time "2000-01-01 00:00:00")

set(manifest "")
set(quoted "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND manifest "${file} ${digest}\n")
  list(APPEND quoted "\"${file}\"")
endforeach()
string(SHA256 build "${manifest}")
string(SUBSTRING "${build}" 0 ${hash_length} build)
set(BREVANT_CACHE "${cache_prefix}${build}")
list(JOIN quoted ", " BREVANT_FILES)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)

file(REMOVE "${ZIP}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}" --format=zip "--mtime=${zip_time}" -- ${FILES} sw.js
  WORKING_DIRECTORY "${SITE}" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "cannot write ${ZIP}")
endif()
