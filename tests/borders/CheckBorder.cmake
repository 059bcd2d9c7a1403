# Builds one border probe and judges it: ALLOWED must compile; FORBIDDEN must fail because the header
# is not found (any other failure is a broken probe, not a proof).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(VERDICT STREQUAL "ALLOWED")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET}: ${HEADER} should be visible, the probe did not compile:\n${output}")
  endif()
  message(STATUS "${TARGET}: ${HEADER} is visible, as it should be")
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET}: ${HEADER} crosses a border, yet the probe compiled")
  endif()
  string(FIND "${output}" "${HEADER}: No such file or directory" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${TARGET}: the probe failed for another reason than the border:\n${output}")
  endif()
  message(STATUS "${TARGET}: ${HEADER} is out of reach, as it should be")
endif()
