# The drawn images of the program, rendered at build time from their SVG sources
# (beside them under recources/img/) by tools/imagegen, and compiled in under the
# names the code uses.
#   source (relative to recources/img) | width | height | prefix | name in the resources
set(MINDORRA_IMAGES
    "assets/icons/ordner_24x24.svg|24|24|/images|recources/img/assets/icons/ordner_24x24.png"
    "assets/icons/ordner_gekauft_24x24.svg|24|24|/images|recources/img/assets/icons/ordner_gekauft_24x24.png"
    "assets/icons/ordner_lerngruppen_24x24.svg|24|24|/images|recources/img/assets/icons/ordner_lerngruppen_24x24.png"
    "assets/icons/favourite_enabled.svg|40|40|/images|favourite_enabled"
    "assets/icons/favourite_disabled.svg|40|40|/images|favourite_disabled"
    "assets/icons/favourite_enabled_small.svg|24|21|/images|favourite_enabled_small"
    "assets/icons/favourite_disabled_small.svg|24|21|/images|favourite_disabled_small"
    "assets/tableview/qa.svg|24|24|/images|recources/img/assets/tableview/qa.png"
    "assets/tableview/mc.svg|24|24|/images|recources/img/assets/tableview/mc.png"
    "assets/tableview/open_filecard.svg|44|36|/images|open_filecard.png"
    "assets/tableview/open_filecard_white.svg|44|36|/images|open_filecard_white.png"
    "assets/toolbar/addArrow.svg|10|10|/images|recources/img/assets/toolbar/addArrow.png"
    "assets/toolbar/removeArrow.svg|10|10|/images|recources/img/assets/toolbar/removeArrow.png"
    "AV/audio.svg|32|32|/AV|AudioIcon"
    "AV/video.svg|32|32|/AV|VideoIcon"
    "AV/epub.svg|32|32|/AV|EpubIcon"
    "lang/de.svg|48|32|/images|recources/img/lang/de.jpg"
    "lang/en.svg|48|32|/images|recources/img/lang/en.jpg"
    "lang/pt.svg|48|32|/images|recources/img/lang/pt.jpg"
    "assets/dialog/close.svg|20|20|/images|recources/img/assets/dialog/close.png"
    "assets/icons/copy.svg|32|32|/images|recources/img/assets/icons/copy.png"
    "assets/toolbar/clear.svg|32|32|/images|recources/img/assets/toolbar/clear.png"
    "assets/toolbar/lupe.svg|42|34|/images|recources/img/assets/toolbar/lupe.png"
    "assets/toolbar/TopLeftLogo.svg|123|41|/images|recources/img/assets/toolbar/TopLeftLogo.png"
    "assets/toolbar/TopLeftLogo_hover.svg|123|41|/images|recources/img/assets/toolbar/TopLeftLogo_hover.png"
    "assets/toolbar/sync-button.svg|54|30|/images|recources/img/assets/toolbar/sync-button.png"
    "assets/toolbar/background_img.svg|8|42|/images|recources/img/assets/toolbar/background_img.png"
    "assets/toolbar/qt_toolbar_ext_button_inverted.svg|12|12|/images|recources/img/assets/toolbar/qt_toolbar_ext_button_inverted.png"
    "assets/learnview/bearbeiten.svg|36|23|/images|recources/img/assets/learnview/bearbeiten-36x23.png"
    "assets/icons/icon_notice_inactive.svg|25|26|/images|icon_notice_inactive"
    "assets/icons/icon_notice.svg|25|26|/images|icon_notice"
    "assets/toolbar/pfeil_active.svg|9|8|/images|recources/img/assets/toolbar/pfeil_active-9x8.png"
    "assets/toolbar/pfeil_inactive.svg|9|8|/images|recources/img/assets/toolbar/pfeil_inactive-9x8.png"
    "assets/icons/comment.svg|25|26|/images|comment.png"
    "app/mindorra_icon.svg|256|256|/images|Mindorra_Icon"
    "assets/icons/warning_16.svg|16|16|/images|recources/img/assets/icons/warning_16.png"
    "assets/icons/refresh_16.svg|96|96|/images|recources/img/assets/icons/refresh_16.png"
    "assets/quotastatisticview/fragezeichen.svg|32|32|/images|recources/img/assets/quotastatisticview/fragezeichen.png"
    "assets/learnview/pfeil_lernfortschritt.svg|32|22|/images|recources/img/assets/learnview/pfeil_lernfortschritt.png"
    "assets/toolbar/background_learnview_tab.svg|8|19|/images|recources/img/assets/toolbar/background_learnview_tab.png"
    "assets/statistics/Torte.svg|50|50|/images|recources/img/assets/statistics/Torte.png"
    "assets/statistics/Balkendiagramm.svg|50|50|/images|recources/img/assets/statistics/Balkendiagramm.png"
    "assets/border-image/toggleButtonUnchecked_2px.svg|24|24|/images|recources/img/assets/border-image/toggleButtonUnchecked_2px.png"
    "assets/border-image/toggleButtonChecked_2px.svg|24|24|/images|recources/img/assets/border-image/toggleButtonChecked_2px.png"
    "assets/border-image/inputRightEmpty.svg|24|24|/images|recources/img/assets/border-image/inputRightEmpty.png"
    "assets/border-image/inputRightNotEmpty.svg|24|24|/images|recources/img/assets/border-image/inputRightNotEmpty.png"
    "assets/border-image/inputWrongEmpty.svg|24|24|/images|recources/img/assets/border-image/inputWrongEmpty.png"
    "assets/border-image/inputWrongNotEmpty.svg|24|24|/images|recources/img/assets/border-image/inputWrongNotEmpty.png"
    "assets/dialog/close2.svg|20|20|/images|recources/img/assets/dialog/close2.png"
    "assets/homescreen/lernen_active-123x111.svg|123|111|/images|recources/img/assets/homescreen/lernen_active-123x111.png"
    "assets/homescreen/lernen_inactive-123x111.svg|123|111|/images|recources/img/assets/homescreen/lernen_inactive-123x111.png"
    "assets/homescreen/icon_news.svg|36|36|/images|recources/img/assets/homescreen/icon_news.png"
    "assets/home/editOrange.svg|128|128|/images|editOrange"
    "assets/home/editGrey.svg|128|128|/images|editGrey"
    "assets/home/todoIcon.svg|36|36|/images|todoIcon.png"
    "assets/sizegrip.svg|16|16|/images|recources/img/assets/sizegrip.png"
    "assets/dot1.svg|11|11|/images|recources/img/assets/dot1.png"
    "assets/sizegrip_corner.svg|30|30|/images|sizegrip"
    "AV/controls/play.svg|48|48|/AV|ButtonPlay"
    "AV/controls/pause.svg|48|48|/AV|ButtonPause"
    "AV/controls/stop.svg|48|48|/AV|ButtonStop"
    "AV/controls/mute.svg|48|48|/AV|Mute"
    "AV/controls/volume_silent.svg|48|48|/AV|VolumeSilent"
    "AV/controls/volume_medium.svg|48|48|/AV|VolumeMedium"
    "AV/controls/volume_loud.svg|48|48|/AV|VolumeLoud"
    "AV/controls/maximize.svg|48|48|/AV|MaximizeVideo"
    "AV/controls/minimize.svg|48|48|/AV|MinimizeVideo"
    "AV/controls/audio_category.svg|84|42|/AV|AudioCategory"
    "AV/controls/video_category.svg|84|42|/AV|VideoCategory"
    "assets/gear.svg|42|42|/images|Zahnrad"
    "assets/LoginScreenLogo.svg|362|232|/images|recources/img/assets/LoginScreenLogo.png"
    "assets/border-image/pushButtonNormal_4px.svg|24|24|/images|recources/img/assets/border-image/pushButtonNormal_4px.png"
    "assets/gear_light.svg|42|42|/images|Zahnrad_white"
    "assets/audiovideo/close.svg|42|42|/images|recources/img/audiovideo/close.png"
    "assets/AboutDialog.svg|362|232|/images|recources/img/assets/AboutDialog.png"
    "assets/toolbar/lightbulb_inactive.svg|26|25|/images|recources/img/assets/toolbar/lightbulb_inactive-26X25.png"
    "assets/toolbar/lightbulb_active.svg|26|25|/images|recources/img/assets/toolbar/lightbulb_active-26X25.png"
    "assets/learnview/twistedAQ.svg|45|24|/images|twistedAQ"
    "assets/learnview/twistedQA.svg|45|24|/images|twistedQA"
    "assets/learnview/Lernfortschritt.svg|57|63|/images|recources/img/assets/learnview/Lernfortschritt-57x63.png"
    "assets/learnview/share_result.svg|100|100|/images|facebook_logo"
    "advertisements/mindorra_shop.svg|157|602|/images|mindorra_shop_160x600.png"
    "sync/finished_DE.svg|700|236|/images|sync_finished_DE"
    "sync/finished_EN.svg|700|236|/images|sync_finished_EN"
    "sync/finished_PT.svg|700|236|/images|sync_finished_PT")

# Turning animations: the drawing turned once round in steps, each shown for the
# delay (hundredths of a second), repeated for ever; ImageMagick puts the frames
# together as a GIF.
#   source | width | height | frames | delay | prefix | name in the resources
set(MINDORRA_ANIMATIONS
    "tmp_icons/loading_4.svg|128|128|12|8|/images|recources/img/tmp_icons/loading_4.gif"
    "sync/download.svg|700|236|12|8|/images|sync_download"
    "sync/upload.svg|700|236|12|8|/images|sync_upload")

set(images_out ${CMAKE_CURRENT_BINARY_DIR}/images)
set(images_qrc ${CMAKE_CURRENT_BINARY_DIR}/images.qrc)
set(images_rendered)
set(images_by_prefix)
foreach(entry IN LISTS MINDORRA_IMAGES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 source)
    list(GET fields 1 width)
    list(GET fields 2 height)
    list(GET fields 3 prefix)
    list(GET fields 4 alias)
    # The rendered file takes the source's name and the target's format: the name
    # in the resources may carry no suffix.
    get_filename_component(source_dir ${source} DIRECTORY)
    get_filename_component(source_name ${source} NAME_WE)
    if(alias MATCHES "\\.jpg$")
        set(suffix jpg)
    else()
        set(suffix png)
    endif()
    set(rendered ${images_out}/${source_dir}/${source_name}.${suffix})
    set(svg ${CMAKE_CURRENT_SOURCE_DIR}/recources/img/${source})
    add_custom_command(
        OUTPUT ${rendered}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${images_out}/${source_dir}
        COMMAND zrimagegen ${svg} ${rendered} ${width} ${height}
        DEPENDS zrimagegen ${svg}
        COMMENT "Rendering ${source}"
        VERBATIM)
    list(APPEND images_rendered ${rendered})
    string(MAKE_C_IDENTIFIER "${prefix}" prefix_id)
    if(NOT prefix_id IN_LIST images_by_prefix)
        list(APPEND images_by_prefix ${prefix_id})
        set(images_prefix_${prefix_id} ${prefix})
        set(images_files_${prefix_id} "")
    endif()
    file(RELATIVE_PATH rendered_relative ${CMAKE_CURRENT_BINARY_DIR} ${rendered})
    string(APPEND images_files_${prefix_id}
           "    <file alias=\"${alias}\">${rendered_relative}</file>\n")
endforeach()

if(MINDORRA_ANIMATIONS)
    find_program(MINDORRA_IMAGEMAGICK_CONVERT convert)
    if(NOT MINDORRA_IMAGEMAGICK_CONVERT)
        message(FATAL_ERROR "ImageMagick's convert is missing (Debian package imagemagick); "
                            "run scripts/setup")
    endif()
endif()
foreach(entry IN LISTS MINDORRA_ANIMATIONS)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 source)
    list(GET fields 1 width)
    list(GET fields 2 height)
    list(GET fields 3 frames)
    list(GET fields 4 delay)
    list(GET fields 5 prefix)
    list(GET fields 6 alias)
    get_filename_component(source_dir ${source} DIRECTORY)
    get_filename_component(source_name ${source} NAME_WE)
    set(rendered ${images_out}/${source_dir}/${source_name}.gif)
    set(frames_dir ${CMAKE_CURRENT_BINARY_DIR}/frames/${source_dir}/${source_name})
    set(svg ${CMAKE_CURRENT_SOURCE_DIR}/recources/img/${source})
    set(frame_files)
    math(EXPR last_frame "${frames} - 1")
    foreach(frame RANGE ${last_frame})
        if(frame LESS 10)
            set(frame "0${frame}")
        endif()
        list(APPEND frame_files ${frames_dir}/frame-${frame}.png)
    endforeach()
    add_custom_command(
        OUTPUT ${rendered}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${frames_dir}
        COMMAND zrimagegen --frames ${frames} ${svg} ${frames_dir} ${width} ${height}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${images_out}/${source_dir}
        COMMAND ${MINDORRA_IMAGEMAGICK_CONVERT} -delay ${delay} -loop 0 -dispose Background
                ${frame_files} ${rendered}
        DEPENDS zrimagegen ${svg}
        COMMENT "Rendering the animation ${source}"
        VERBATIM)
    list(APPEND images_rendered ${rendered})
    string(MAKE_C_IDENTIFIER "${prefix}" prefix_id)
    if(NOT prefix_id IN_LIST images_by_prefix)
        list(APPEND images_by_prefix ${prefix_id})
        set(images_prefix_${prefix_id} ${prefix})
        set(images_files_${prefix_id} "")
    endif()
    file(RELATIVE_PATH rendered_relative ${CMAKE_CURRENT_BINARY_DIR} ${rendered})
    string(APPEND images_files_${prefix_id}
           "    <file alias=\"${alias}\">${rendered_relative}</file>\n")
endforeach()

set(images_qrc_body "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n")
foreach(prefix_id IN LISTS images_by_prefix)
    string(APPEND images_qrc_body "<qresource prefix=\"${images_prefix_${prefix_id}}\">\n"
           "${images_files_${prefix_id}}</qresource>\n")
endforeach()
string(APPEND images_qrc_body "</RCC>\n")
file(CONFIGURE OUTPUT ${images_qrc} CONTENT "${images_qrc_body}")

list(APPEND MINDORRA_GENERATED_QRC_FILES ${images_qrc} ${images_rendered})
