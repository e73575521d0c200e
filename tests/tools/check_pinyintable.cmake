# cmake -DTOOL=ondrel_pinyintable -DCOMMITTED=core/pinyintable_data.cpp -DOUTPUT=file -P ...
# The committed table is the tool's output from this machine's ICU, byte for byte.
execute_process(COMMAND ${TOOL} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the pinyin table tool failed: ${status}")
endif()
file(SHA256 ${OUTPUT} made)
file(SHA256 ${COMMITTED} committed)
if(NOT made STREQUAL committed)
    message(FATAL_ERROR "${COMMITTED} is not what ICU gives now (${OUTPUT}): build the "
        "ondrel_pinyintable_refresh target and commit the file")
endif()
