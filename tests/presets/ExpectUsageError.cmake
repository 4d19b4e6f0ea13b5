# Runs `CLI preset ARGS...` (ARGS separated by commas) and passes when it exits
# 2 with nothing on stdout and exactly one line on stderr.
string(REPLACE "," ";" arguments "${ARGS}")
execute_process(COMMAND ${CLI} preset ${arguments}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2)
    message(FATAL_ERROR "exit status ${status}, wanted 2 (stdout: '${out}', stderr: '${err}')")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "unexpected output: '${out}'")
endif()
if(NOT err MATCHES "^stochord-cli preset: [^\n]+\n$")
    message(FATAL_ERROR "wanted one error line, got: '${err}'")
endif()
