# Fails when a folder reaches above its rank, through an include or its link list.
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
#
# Two tiers. The engine (the lower ranks up to engine_top) holds the program without a
# window: it links no Qt Widgets and no module built on them. The GUI tier above it
# holds the widgets and the views. Ranks are listed lowest first; folders joined by "|"
# share a rank (a ";" would split the group into ranks of their own).
#
# A folder may include the headers of, and link, the folders of lower ranks only: folders
# of one rank are siblings that never see one another, so no two folders can form a
# circle. Every folder of the tree with a CMakeLists.txt has a rank, but for the ones
# that hold no program code (tests, benchmarks, tools and resources).
#
# Above content/, the views read and change stored data through content/'s commands and
# queries: the view folders of facade_free_folders include neither the storage facade
# nor its factory, though both lie in a lower rank.
cmake_minimum_required(VERSION 3.25)

set(layers platform core model storage learning cloud sync "content|exchangeio" widgets media
    richtext editor lessons "learnview|exchange|statistics|options" login mainwindow installer
    app)
set(engine_top content)
# Qt Widgets and the Qt modules that link it.
set(widget_modules Qt5::Widgets Qt5::WebEngineWidgets Qt5::MultimediaWidgets
    Qt5::PrintSupport Qt5::Charts Qt5::Svg Qt5::UiTools)
set(unranked_folders bench cmake resources scripts tests tools)
# The view folders that reach the stored data through content/ only: they include neither
# the storage facade nor the factory that hands it out. The composition root (app/),
# which opens the database, is not among them.
set(facade_free_folders editor lessons learnview exchange statistics options login mainwindow)
set(facade_headers ZRDatabase.h ZRDatabaseFactory.h)

if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "Run as: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake")
endif()

set(rank 0)
set(engine_rank -1)
set(ranked_folders "")
foreach(layer IN LISTS layers)
    string(REPLACE "|" ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_of_${folder} ${rank})
        list(APPEND ranked_folders ${folder})
        if(folder STREQUAL engine_top)
            set(engine_rank ${rank})
        endif()
        file(GLOB headers RELATIVE ${SOURCE_DIR}/${folder} ${SOURCE_DIR}/${folder}/*.h)
        foreach(header IN LISTS headers)
            set(folder_of_${header} ${folder})
        endforeach()
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

set(violations "")

# A folder of program code outside the ranks would escape both checks below.
file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND EXISTS ${SOURCE_DIR}/${entry}/CMakeLists.txt
       AND NOT entry MATCHES "^build" AND NOT entry IN_LIST unranked_folders
       AND NOT entry IN_LIST ranked_folders)
        list(APPEND violations "${entry}/: a folder of code without a rank")
    endif()
endforeach()

# Adds a violation unless the folder `from` may use the folder `to`: a lower rank, or
# the folder itself.
function(check_reach source from to what)
    if(from STREQUAL to OR rank_of_${to} LESS rank_of_${from})
        return()
    endif()
    if(rank_of_${to} EQUAL rank_of_${from})
        set(where "a sibling of")
    else()
        set(where "above")
    endif()
    list(APPEND violations "${source}: ${what} ${to}/, ${where} ${from}/")
    set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS ranked_folders)
    # Includes between folders.
    file(GLOB sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} includes REGEX "^#include \"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
            get_filename_component(header "${header}" NAME)
            if(folder IN_LIST facade_free_folders AND header IN_LIST facade_headers)
                list(APPEND violations
                     "${source}: includes ${header}, but ${folder}/ reaches stored data through content/")
            endif()
            if(DEFINED folder_of_${header})
                check_reach(${source} ${folder} ${folder_of_${header}} "${header} lies in")
            endif()
        endforeach()
    endforeach()

    # The link list: the LIBS of the folder's library and what target_link_libraries adds
    # to it.
    set(lists ${SOURCE_DIR}/${folder}/CMakeLists.txt)
    if(NOT EXISTS ${lists})
        continue()
    endif()
    file(READ ${lists} text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    set(links "")
    string(REGEX MATCHALL "mindorra_add_library\\([ \t\n]*${folder}[ \t\n][^)]*\\)" calls
           "${text}")
    string(REGEX MATCHALL "target_link_libraries\\([ \t\n]*${folder}[ \t\n][^)]*\\)" more
           "${text}")
    foreach(call IN LISTS calls more)
        string(REGEX REPLACE "^[^(]*\\([ \t\n]*${folder}[ \t\n]" "" call "${call}")
        string(REGEX REPLACE "\\)$" "" call "${call}")
        if(call MATCHES "SOURCES")
            string(REGEX REPLACE "^.*[ \t\n]LIBS[ \t\n]" "" call " ${call}")
        endif()
        string(REGEX REPLACE "[ \t\n]+" ";" words "${call}")
        list(APPEND links ${words})
    endforeach()
    foreach(link IN LISTS links)
        if(DEFINED rank_of_${link})
            check_reach(${lists} ${folder} ${link} "links")
        elseif(link IN_LIST widget_modules AND NOT rank_of_${folder} GREATER engine_rank)
            list(APPEND violations "${lists}: links ${link} in the engine tier")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "Folders that reach above their rank or past content/:\n${text}")
endif()
message(STATUS "Layers are respected")
