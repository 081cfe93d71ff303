# The program's pictures, drawn as SVG beside their resource paths and rendered
# at build time by tools/imagegen into the build tree, where images.qrc compiles
# them in under ":/images/". An animation is rendered as turned frames and put
# together as a GIF by ImageMagick.
find_program(MINDORRA_IMAGEMAGICK_CONVERT convert)
if(NOT MINDORRA_IMAGEMAGICK_CONVERT)
    message(FATAL_ERROR "ImageMagick's convert is missing (Debian package imagemagick); "
                        "run scripts/setup")
endif()

set(images_source ${CMAKE_CURRENT_SOURCE_DIR}/recources/img)
set(images_out ${CMAKE_CURRENT_BINARY_DIR}/recources/img)
set(images_qrc_body "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/images\">\n")
set(images_rendered)

# mindorra_render_picture(PATH [ALIAS NAME]): PATH.svg becomes PATH.png at the size the
# drawing gives, at ":/images/recources/img/PATH.png", or at ":/images/NAME".
macro(mindorra_render_picture path)
    cmake_parse_arguments(picture "" "ALIAS" "" ${ARGN})
    get_filename_component(picture_folder ${images_out}/${path}.png DIRECTORY)
    add_custom_command(
        OUTPUT ${images_out}/${path}.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${picture_folder}
        COMMAND zrimagegen png ${images_source}/${path}.svg ${images_out}/${path}.png
        DEPENDS zrimagegen ${images_source}/${path}.svg
        COMMENT "Rendering the picture ${path}.png"
        VERBATIM)
    list(APPEND images_rendered ${images_out}/${path}.png)
    if(picture_ALIAS)
        string(APPEND images_qrc_body
               "    <file alias=\"${picture_ALIAS}\">recources/img/${path}.png</file>\n")
    else()
        string(APPEND images_qrc_body "    <file>recources/img/${path}.png</file>\n")
    endif()
endmacro()

# mindorra_render_turning_animation(PATH FRAMES DELAY): PATH.svg turned once round in
# FRAMES steps of DELAY hundredths of a second, repeated for ever, as PATH.gif.
macro(mindorra_render_turning_animation path frames delay)
    set(animation_frames ${CMAKE_CURRENT_BINARY_DIR}/frames/${path})
    set(animation_frame_files)
    math(EXPR animation_last "${frames} - 1")
    foreach(frame RANGE ${animation_last})
        string(LENGTH "${frame}" frame_digits)
        if(frame_digits EQUAL 1)
            set(frame "0${frame}")
        endif()
        list(APPEND animation_frame_files ${animation_frames}/frame-${frame}.png)
    endforeach()
    get_filename_component(animation_folder ${images_out}/${path}.gif DIRECTORY)
    add_custom_command(
        OUTPUT ${images_out}/${path}.gif
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${animation_frames}
        COMMAND zrimagegen frames ${images_source}/${path}.svg ${animation_frames} ${frames}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${animation_folder}
        COMMAND ${MINDORRA_IMAGEMAGICK_CONVERT} -delay ${delay} -loop 0 -dispose Background
                ${animation_frame_files} ${images_out}/${path}.gif
        DEPENDS zrimagegen ${images_source}/${path}.svg
        COMMENT "Rendering the animation ${path}.gif"
        VERBATIM)
    list(APPEND images_rendered ${images_out}/${path}.gif)
    string(APPEND images_qrc_body "    <file>recources/img/${path}.gif</file>\n")
endmacro()

mindorra_render_picture(assets/dialog/close)
mindorra_render_picture(assets/icons/copy)
mindorra_render_picture(assets/toolbar/clear)
mindorra_render_picture(assets/toolbar/lupe)
mindorra_render_picture(app/mindorra_icon ALIAS Mindorra_Icon)
mindorra_render_turning_animation(tmp_icons/loading_4 12 8)

string(APPEND images_qrc_body "</qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/images.qrc CONTENT "${images_qrc_body}")
list(APPEND MINDORRA_GENERATED_QRC_FILES ${CMAKE_CURRENT_BINARY_DIR}/images.qrc
     ${images_rendered})
