# Running the programs of the Windows build on the Linux machine that builds
# it: under Wine, in a prefix of the build's own, with Qt's and MinGW's DLLs
# on Wine's path (wine-run, made from tools/wine-run.in). The icon tool runs
# so at build time; the tests run so as CTest's emulator, each inside the
# suite's environment (tests/xsession/hermetic) with a copy of the prefix and
# an X server of its own (tests/wine/run-test, which tests/CMakeLists.txt
# makes their emulator).
find_program(KEYFRENZY_WINE wine REQUIRED)

set(dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(folder ${path} DIRECTORY)
    get_filename_component(folder ${folder} REALPATH)
    list(APPEND dll_folders ${folder})
endforeach()
# Wine's path is of Windows folders; Z: is the Unix root.
set(KEYFRENZY_WINEPATH)
foreach(folder IN LISTS dll_folders)
    string(REPLACE "/" "\\\\" folder "Z:${folder}")
    list(APPEND KEYFRENZY_WINEPATH "${folder}")
endforeach()
list(JOIN KEYFRENZY_WINEPATH ";" KEYFRENZY_WINEPATH)
set(KEYFRENZY_WINEPREFIX ${PROJECT_BINARY_DIR}/wine/prefix)
configure_file(tools/wine-run.in wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(KEYFRENZY_WINE_RUN ${PROJECT_BINARY_DIR}/wine-run)

