# Runs one example headless and checks that it exited cleanly and wrote a
# screenshot that shows something (see common/check/ScreenshotCheck.cpp).
#   cmake -DEXAMPLE=<program> -DCHECK=<checker> -DSHOT=<out.png> [-DFRAMES=N] -P RunExample.cmake
if(NOT FRAMES)
  set(FRAMES 90)
endif()
file(REMOVE "${SHOT}")
execute_process(COMMAND "${EXAMPLE}" --headless --frames ${FRAMES} --screenshot "${SHOT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXAMPLE} exited with ${rc}")
endif()
if(NOT EXISTS "${SHOT}")
  message(FATAL_ERROR "${EXAMPLE} wrote no screenshot at ${SHOT}")
endif()
execute_process(COMMAND "${CHECK}" "${SHOT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SHOT} looks blank")
endif()
