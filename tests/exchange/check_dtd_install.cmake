# Installs the "dtd" component into PREFIX and checks that the three DTD files arrive
# beside the program, unchanged.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                        --component dtd
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installation of the DTD files failed (${result})")
endif()
foreach(dtd ZRXML_1_0.dtd ZRXML_1_1.dtd ZRXML_1_2.dtd)
    set(installed ${PREFIX}/${BINDIR}/${dtd})
    if(NOT EXISTS ${installed})
        message(FATAL_ERROR "${installed} was not installed")
    endif()
    file(SHA256 ${installed} installed_hash)
    file(SHA256 ${SOURCE_DIR}/resources/dtd/${dtd} source_hash)
    if(NOT installed_hash STREQUAL source_hash)
        message(FATAL_ERROR "${installed} differs from its source")
    endif()
endforeach()
