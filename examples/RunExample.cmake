# Runs one example headless for a few frames and checks that it exited
# cleanly and wrote a PNG screenshot.
#   cmake -DEXAMPLE=<program> -DSHOT=<out.png> -P RunExample.cmake
file(REMOVE "${SHOT}")
execute_process(COMMAND "${EXAMPLE}" --headless --frames 5 --screenshot "${SHOT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXAMPLE} exited with ${rc}")
endif()
if(NOT EXISTS "${SHOT}")
  message(FATAL_ERROR "${EXAMPLE} wrote no screenshot at ${SHOT}")
endif()
file(READ "${SHOT}" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${SHOT} is not a PNG (starts with ${signature})")
endif()
