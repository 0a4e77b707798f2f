# Run by cmake --install: writes the manual page with this installation's own paths (the
# prefix given now, for a package /usr) and installs it compressed as Debian wants it, the
# best compression and no name or time stamp inside.
foreach(kind IN ITEMS BINDIR DATA_DIR)
  set(path "${BREVANT_${kind}}")
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${CMAKE_INSTALL_PREFIX}/${path}")
  endif()
  set(BREVANT_INSTALLED_${kind} "${path}")
endforeach()
set(man_dir "${BREVANT_MANDIR}")
if(NOT IS_ABSOLUTE "${man_dir}")
  set(man_dir "${CMAKE_INSTALL_PREFIX}/${man_dir}")
endif()
# One work folder for each prefix and DESTDIR, so that installs side by side never meet.
string(SHA256 key "$ENV{DESTDIR}\n${CMAKE_INSTALL_PREFIX}")
string(SUBSTRING "${key}" 0 16 key)
set(work "${BREVANT_MAN_WORK}/man-${key}")
configure_file("${BREVANT_MAN_SOURCE}" "${work}/brevant.6" @ONLY)
execute_process(COMMAND "${BREVANT_GZIP}" -9 -n -k -f "${work}/brevant.6" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${work}/brevant.6")
endif()
file(INSTALL DESTINATION "${man_dir}/man6" TYPE FILE FILES "${work}/brevant.6.gz")
