# The schema scripts of the user database, scrambled at build time with
# ZR_SCRIPT_KEY into the build tree and compiled in under ":/database/".
set(MINDORRA_DATABASE_SCRIPT_NAMES initial)
foreach(number RANGE 1 28)
    list(APPEND MINDORRA_DATABASE_SCRIPT_NAMES ${number})
endforeach()

set(database_out ${CMAKE_CURRENT_BINARY_DIR}/database)
set(database_qrc ${CMAKE_CURRENT_BINARY_DIR}/database.qrc)
set(database_qrc_body "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/database\">\n")
set(database_scrambled)
foreach(name IN LISTS MINDORRA_DATABASE_SCRIPT_NAMES)
    set(plain ${CMAKE_CURRENT_SOURCE_DIR}/database/${name}.sql)
    set(scrambled ${database_out}/${name}.sql)
    add_custom_command(
        OUTPUT ${scrambled}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${database_out}
        COMMAND zrtextgen scramble ${ZR_SCRIPT_KEY} ${plain} ${scrambled}
        DEPENDS zrtextgen ${plain}
        COMMENT "Scrambling the schema script ${name}.sql"
        VERBATIM)
    list(APPEND database_scrambled ${scrambled})
    string(APPEND database_qrc_body "    <file alias=\"${name}.sql\">database/${name}.sql</file>\n")
endforeach()
string(APPEND database_qrc_body "</qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${database_qrc} CONTENT "${database_qrc_body}")

list(APPEND MINDORRA_GENERATED_QRC_FILES ${database_qrc} ${database_scrambled})
