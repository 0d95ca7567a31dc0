# cmake -P includecheck.cmake FOLDER SOURCE..., run in FOLDER by the build:
# fails when a source has a quoted include that is not a header of FOLDER
# named bare, such as "../character_table.h" or "window/frmkf.h". Angle
# includes find only Qt and the system's headers, since a library checked so
# compiles without the project's folders on its include path.
set(refused "")
set(folder "${CMAKE_ARGV3}")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(argument RANGE 4 ${last})
    set(source "${CMAKE_ARGV${argument}}")
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(include IN LISTS includes)
        if(NOT include MATCHES "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+\\.h\"")
            string(APPEND refused "\n  ${folder}/${source}: ${include}")
        endif()
    endforeach()
endforeach()
if(refused)
    message(FATAL_ERROR "${folder} includes only its own headers, Qt and the system's:${refused}")
endif()
