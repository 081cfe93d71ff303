# The EPUB reader's files, compiled in under ":/epub/". Everything but the page and
# the unarchiver comes from the pinned npm package epubjs (package.json at the top,
# installed by scripts/setup with `npm ci`); a build only copies from node_modules/
# and never reaches the registry. Scripts that the package ships unminified are
# minified here with the pinned terser.
set(epub_package ${CMAKE_SOURCE_DIR}/node_modules/epubjs)
set(epub_terser ${CMAKE_SOURCE_DIR}/node_modules/terser/bin/terser)
if(NOT EXISTS ${epub_package}/package.json OR NOT EXISTS ${epub_terser})
    message(FATAL_ERROR "The web scripts are not installed: run scripts/setup (it runs npm ci).")
endif()
find_program(NODE_PROGRAM NAMES node nodejs REQUIRED)

set(epub_own ${CMAKE_CURRENT_SOURCE_DIR}/epub)
set(epub_out ${CMAKE_CURRENT_BINARY_DIR}/epub)

# resource path below ":/epub/" | source file | copy, minify or page (the CSP hashes filled in)
set(MINDORRA_EPUB_FILES
    "font/fontello.woff|${epub_package}/reader/font/fontello.woff|copy"
    "css/main.css|${epub_package}/reader/css/main.css|copy"
    "css/normalize.css|${epub_package}/reader/css/normalize.css|copy"
    "hooks/default/endnotes.min.js|${epub_package}/hooks/default/endnotes.js|minify"
    "hooks/default/mathml.min.js|${epub_package}/hooks/default/mathml.js|minify"
    "hooks/default/smartimages.min.js|${epub_package}/hooks/default/smartimages.js|minify"
    "hooks/default/transculsions.min.js|${epub_package}/hooks/default/transculsions.js|minify"
    "hooks/extensions/highlight.min.js|${epub_package}/hooks/extensions/highlight.js|minify"
    "img/loader.gif|${epub_package}/reader/img/loader.gif|copy"
    "js/jquery-2.1.0.min.js|${epub_package}/reader/js/libs/jquery-2.1.0.min.js|copy"
    "js/libs/jquery.highlight.js|${epub_package}/reader/js/libs/jquery.highlight.js|copy"
    "js/libs/screenfull.min.js|${epub_package}/reader/js/libs/screenfull.min.js|copy"
    "libs/screenfull.min.js|${epub_package}/libs/screenfull.min.js|copy"
    "libs/fileStorage/fileStorage.min.js|${epub_package}/libs/fileStorage/fileStorage.min.js|copy"
    "libs/jquery/jquery-2.1.0.min.js|${epub_package}/libs/jquery/jquery-2.1.0.min.js|copy"
    "libs/jquery/jquery-2.1.0.min.map|${epub_package}/libs/jquery/jquery-2.1.0.min.map|copy"
    "libs/jszip/jszip.min.js|${epub_package}/libs/jszip/jszip.min.js|copy"
    "libs/jszip/mime-types.min.js|${epub_package}/libs/jszip/mime-types.js|minify"
    "libs/rsvp/rsvp.min.js|${epub_package}/libs/rsvp/rsvp.js|minify"
    "libs/underscore/underscore-min.js|${epub_package}/libs/underscore/underscore-min.js|copy"
    "reader_src/reader.min.js|${epub_package}/reader_src/reader.js|minify"
    "reader_src/plugins/search.min.js|${epub_package}/reader_src/plugins/search.js|minify"
    "src/shims.min.js|${epub_package}/src/shims.js|copy"
    "src/unarchiver.min.js|${epub_own}/src/unarchiver.js|minify"
    "reader.html|${epub_own}/reader.html|page"
    "LICENSE-epubjs.txt|${epub_package}/license|copy"
    "THIRD-PARTY-NOTICES.txt|${epub_own}/THIRD-PARTY-NOTICES.txt|copy")
foreach(controller bookmarks controls meta notes reader settings sidebar toc)
    list(APPEND MINDORRA_EPUB_FILES
         "reader_src/controllers/${controller}_controller.min.js|${epub_package}/reader_src/controllers/${controller}_controller.js|minify")
endforeach()
foreach(source base book chapter core epubcfi events hooks layout pagination parser render_iframe
               renderer replace)
    list(APPEND MINDORRA_EPUB_FILES "src/${source}.min.js|${epub_package}/src/${source}.js|minify")
endforeach()

set(epub_qrc ${CMAKE_CURRENT_BINARY_DIR}/epub.qrc)
set(epub_qrc_body "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/epub\">\n")
set(epub_outputs)
foreach(entry IN LISTS MINDORRA_EPUB_FILES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 resource)
    list(GET fields 1 source)
    list(GET fields 2 mode)
    set(output ${epub_out}/${resource})
    get_filename_component(output_dir ${output} DIRECTORY)
    if(mode STREQUAL "page")
        add_custom_command(
            OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
            COMMAND ${NODE_PROGRAM} ${epub_own}/build-page.js ${source} ${output}
            DEPENDS ${source} ${epub_own}/build-page.js
            COMMENT "Sealing the reader page ${resource}"
            VERBATIM)
    elseif(mode STREQUAL "minify")
        add_custom_command(
            OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
            COMMAND ${NODE_PROGRAM} ${epub_terser} ${source} --compress --mangle --comments some
                    --output ${output}
            DEPENDS ${source}
            COMMENT "Minifying the reader script ${resource}"
            VERBATIM)
    else()
        add_custom_command(
            OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
            DEPENDS ${source}
            COMMENT "Copying the reader file ${resource}"
            VERBATIM)
    endif()
    list(APPEND epub_outputs ${output})
    string(APPEND epub_qrc_body "    <file alias=\"${resource}\">epub/${resource}</file>\n")
endforeach()
string(APPEND epub_qrc_body "</qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${epub_qrc} CONTENT "${epub_qrc_body}")

list(APPEND MINDORRA_GENERATED_QRC_FILES ${epub_qrc} ${epub_outputs})
