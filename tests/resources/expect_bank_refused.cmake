# Runs the bank builder on a faulty table: it must fail and write no bank.
# The test's pass expression checks the message it printed.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${TOOL} ${TABLE} ${OUTPUT} RESULT_VARIABLE result ERROR_VARIABLE errors)
message("${errors}")
if(result EQUAL 0)
  message(FATAL_ERROR "bank_builder accepted ${TABLE}")
endif()
if(NOT result MATCHES "^[0-9]+$")
  message(FATAL_ERROR "bank_builder did not exit normally: ${result}")
endif()
if(EXISTS ${OUTPUT} OR EXISTS ${OUTPUT}.tmp)
  message(FATAL_ERROR "bank_builder left a file behind for ${TABLE}")
endif()
