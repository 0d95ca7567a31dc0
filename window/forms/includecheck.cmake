# cmake -P includecheck.cmake SOURCE..., run in window/forms/ by the build:
# fails when a source has a quoted include that is not a header of this
# folder named bare, such as "../character_table.h" or "window/frmkf.h".
# Angle includes find only Qt and the standard library, since the layer
# compiles without the project's folders on its include path.
set(refused "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(argument RANGE 3 ${last})
    set(source "${CMAKE_ARGV${argument}}")
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(include IN LISTS includes)
        if(NOT include MATCHES "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+\\.h\"")
            string(APPEND refused "\n  window/forms/${source}: ${include}")
        endif()
    endforeach()
endforeach()
if(refused)
    message(FATAL_ERROR "The forms layer includes only its own headers, Qt and the standard library:${refused}")
endif()
