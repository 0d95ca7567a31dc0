# The Windows package (`make windows`): the program and what it needs to
# run in one folder, the same folder as an installer (NSIS) and as a
# portable zip. Qt's DLLs and the two plugins that a Widgets program loads,
# the Windows platform and the native style; the C++ runtime of MinGW's GCC.
# The one list names what the install puts in place, what the installer
# copies and what its uninstaller removes.

set(windows_files key-frenzy.exe)
foreach(module Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION . COMPONENT plain)
    list(APPEND windows_files Qt6${module}.dll)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms COMPONENT plain)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles COMPONENT plain)
list(APPEND windows_files platforms/qwindows.dll styles/qwindowsvistastyle.dll)

set(KEYFRENZY_MINGW_RUNTIME)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "MinGW's ${dll} is not where ${CMAKE_CXX_COMPILER} looks for it")
    endif()
    install(FILES ${path} DESTINATION . COMPONENT plain)
    list(APPEND KEYFRENZY_MINGW_RUNTIME ${path})
    list(APPEND windows_files ${dll})
endforeach()
# The programs and DLLs, stripped in the package; and the licence.
set(windows_binaries ${windows_files})
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT plain)
list(APPEND windows_files LICENSE.txt)

# The installer's lines, from the list: the files it copies and removes,
# with Windows' separators.
set(KEYFRENZY_NSIS_INSTALL)
set(KEYFRENZY_NSIS_UNINSTALL)
foreach(file IN LISTS windows_files)
    get_filename_component(folder ${file} DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    string(APPEND KEYFRENZY_NSIS_INSTALL "  SetOutPath \"$INSTDIR\\${folder}\"\n")
    string(APPEND KEYFRENZY_NSIS_INSTALL "  File \"/oname=$INSTDIR\\${windows_file}\" \"\${STAGE}\\${windows_file}\"\n")
    string(APPEND KEYFRENZY_NSIS_UNINSTALL "  Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()

find_program(KEYFRENZY_MAKENSIS makensis REQUIRED)
find_program(KEYFRENZY_STRIP NAMES x86_64-w64-mingw32-strip REQUIRED)
set(stage ${PROJECT_BINARY_DIR}/stage/key-frenzy)
set(program_icon ${PROJECT_BINARY_DIR}/app/key-frenzy.ico)
set(KEYFRENZY_INSTALLER key-frenzy-${KEYFRENZY_VERSION}-setup.exe)
set(KEYFRENZY_PORTABLE key-frenzy-${KEYFRENZY_VERSION}-windows-x64.zip)
set(KEYFRENZY_PUBLISHER "The KEY-FRENZY developers")
configure_file(cmake/windows-installer.nsi.in windows-installer.nsi @ONLY)

# `windows-package`: the install staged in stage/, every program and DLL
# stripped, then the installer and the zip beside it, in the build folder.
add_custom_target(windows-package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/stage
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage} --component plain
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${KEYFRENZY_STRIP} --strip-unneeded ${windows_binaries}
    COMMAND ${KEYFRENZY_MAKENSIS} -V2 -DSTAGE=${stage} ${PROJECT_BINARY_DIR}/windows-installer.nsi
    COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/stage
            ${CMAKE_COMMAND} -E tar cf ${PROJECT_BINARY_DIR}/${KEYFRENZY_PORTABLE} --format=zip key-frenzy
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Making ${KEYFRENZY_INSTALLER} and ${KEYFRENZY_PORTABLE}"
    VERBATIM)
add_dependencies(windows-package key-frenzy)
