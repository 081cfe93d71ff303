# The web scripts that ship in folders beside the program, the test executables
# and the benchmarks: "resources/latex/" (the formula renderer with MathJax) and
# "resources/diff-match-patch/" (the answer comparison with diff-match-patch).
# The npm packages come from node_modules/, which scripts/setup fills with
# "npm ci" from the committed package-lock.json; the build never reaches the
# registry. Target: mindorra_web_files.
set(MINDORRA_NODE_MODULES ${CMAKE_SOURCE_DIR}/node_modules)
set(MINDORRA_WEB_SOURCE ${CMAKE_SOURCE_DIR}/resources/web)

# Pairs of source file and name in the folder.
set(MINDORRA_LATEX_FILES
    ${MINDORRA_NODE_MODULES}/mathjax/es5/tex-svg-full.js tex-svg-full.js
    ${MINDORRA_NODE_MODULES}/mathjax/LICENSE LICENSE
    ${MINDORRA_WEB_SOURCE}/latex/renderer.html renderer.html
    ${MINDORRA_WEB_SOURCE}/latex/renderer-config.js renderer-config.js)
set(MINDORRA_DIFF_FILES
    ${MINDORRA_NODE_MODULES}/diff-match-patch/index.js diff_match_patch.js
    ${MINDORRA_NODE_MODULES}/diff-match-patch/LICENSE LICENSE
    ${MINDORRA_WEB_SOURCE}/diff-match-patch/module-shim.js module-shim.js
    ${MINDORRA_WEB_SOURCE}/diff-match-patch/givenanswer-diff.js givenanswer-diff.js
    ${MINDORRA_WEB_SOURCE}/diff-match-patch/givenanswer-diff.css givenanswer-diff.css)

foreach(package mathjax diff-match-patch)
    if(NOT EXISTS ${MINDORRA_NODE_MODULES}/${package}/package.json)
        message(FATAL_ERROR "node_modules/${package} is missing: run scripts/setup "
                            "(it installs the web scripts with npm ci).")
    endif()
endforeach()

set(MINDORRA_WEB_OUTPUTS "")
set(MINDORRA_WEB_COMMANDS "")
foreach(root ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/tests ${CMAKE_BINARY_DIR}/bench)
    foreach(kind LATEX DIFF)
        if(kind STREQUAL "LATEX")
            set(folder ${root}/resources/latex)
        else()
            set(folder ${root}/resources/diff-match-patch)
        endif()
        set(files ${MINDORRA_${kind}_FILES})
        list(LENGTH files count)
        math(EXPR last "${count} - 1")
        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET files ${i} source)
            list(GET files ${j} name)
            add_custom_command(
                OUTPUT ${folder}/${name}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${folder}/${name}
                DEPENDS ${source}
                VERBATIM)
            list(APPEND MINDORRA_WEB_OUTPUTS ${folder}/${name})
        endforeach()
    endforeach()
endforeach()
add_custom_target(mindorra_web_files ALL DEPENDS ${MINDORRA_WEB_OUTPUTS})

install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/latex ${CMAKE_BINARY_DIR}/resources/diff-match-patch
        DESTINATION bin/resources)
