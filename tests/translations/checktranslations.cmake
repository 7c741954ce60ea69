# cmake -DLUPDATE=... -DSOURCES_LIST=... -DTS_FILE=... -DSCRATCH=... -DOPTIONS=... -P checktranslations.cmake
#
# Fails when lupdate, run over the sources into a copy of the committed .ts,
# warns about a text it cannot place (tr() outside a class, a context it
# cannot resolve), or leaves a message unfinished (a new text, or one with
# no English yet), vanished or obsolete (a text the sources no longer have).
get_filename_component(scratchDir "${SCRATCH}" DIRECTORY)
file(REMOVE_RECURSE "${scratchDir}")
file(MAKE_DIRECTORY "${scratchDir}")
file(COPY_FILE "${TS_FILE}" "${SCRATCH}")

execute_process(
    COMMAND "${LUPDATE}" "@${SOURCES_LIST}" ${OPTIONS} -ts "${SCRATCH}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${output}${errors}")
endif()

# A ";" would split the matches below into list items of their own.
set(said "${output}\n${errors}")
string(REPLACE ";" "," said "${said}")
set(problems "")
string(REGEX MATCHALL "[^\n]*:[0-9]+: [^\n]*" warnings "${said}")
foreach(warning IN LISTS warnings)
    string(APPEND problems "lupdate: ${warning}\n")
endforeach()

file(READ "${SCRATCH}" ts)
string(REPLACE ";" "," ts "${ts}")
string(REGEX MATCHALL
    "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"(unfinished|vanished|obsolete)\""
    untranslated "${ts}")
foreach(entry IN LISTS untranslated)
    string(REGEX REPLACE "^<source>([^<]*)</source>.*type=\"([a-z]+)\"$" "\\2: \\1" entry "${entry}")
    string(APPEND problems "${entry}\n")
endforeach()

if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${TS_FILE} is not complete and up to date "
        "(cmake --build <build> --target update_translations, then translate):\n${problems}")
endif()
message(STATUS "every text has its English in ${TS_FILE}")
