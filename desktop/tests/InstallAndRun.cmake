# Installs the build into a fresh prefix, checks that every file a Linux
# desktop looks for is there, and plays a short script with the installed
# program, which must use the installed content pack.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${err}")
endif()

set(expected
  bin/frostcup
  share/frostcup/assets/config/cupandlid.plist
  share/frostcup/assets/fonts/BRLNSDB.TTF
  share/applications/org.frostcup.Frostcup.desktop
  share/metainfo/org.frostcup.Frostcup.metainfo.xml
  share/icons/hicolor/scalable/apps/frostcup.svg
  share/man/man6/frostcup.6
  share/doc/frostcup/LICENSE
  share/doc/frostcup/LICENSE-OFL.txt)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/frostcup.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
  endif()
endforeach()
file(READ "${PREFIX}/share/man/man6/frostcup.6" man)
if(NOT man MATCHES "\\.TH FROSTCUP 6" OR man MATCHES "@PROJECT_VERSION@")
  message(FATAL_ERROR "the installed man page is not a filled-in section 6 page")
endif()

execute_process(COMMAND "${PREFIX}/bin/frostcup" --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^frostcup [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "frostcup --version said '${version}' (status ${status})")
endif()

execute_process(COMMAND "${PREFIX}/bin/frostcup" --headless --script "${SCRIPT}" --screenshot-dir "${PREFIX}/shots"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed frostcup exited with ${status}:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "content pack ${PREFIX}/share/frostcup/assets")
  message(FATAL_ERROR "the installed frostcup did not play the installed content pack:\n${out}${err}")
endif()
if(NOT EXISTS "${PREFIX}/shots/start.png")
  message(FATAL_ERROR "the installed frostcup wrote no shot")
endif()
