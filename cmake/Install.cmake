# The release of the disc author's tool: what `cmake --install` puts in place, and the packages
# cpack makes of it (scripts/release makes them all).
#
# A Linux build (preset linux) installs the tree of the Debian package and of the archive:
#   bin/autorun-disc
#   share/autorun-disc/autorun.exe, autorun, autorun.sh     the menus that go on every disc
#   share/man/man1/autorun-disc.1.gz, share/bash-completion/completions/autorun-disc
#   share/doc/autorun-disc/copyright, changelog.gz; share/lintian/overrides/autorun-disc
# and cpack makes autorun-disc_VERSION_amd64.deb (DEB) and autorun-disc-VERSION-linux-amd64.tar.gz
# (TGZ) of it. A Windows build (preset win32) installs the zip's folder: autorun-disc.exe beside
# both menus, autorun.sh, README.txt and LICENSE.txt, and cpack makes
# autorun-disc-VERSION-win32.zip (ZIP) of it. The tool finds the menus relative to its own file in
# both layouts.
#
# Each build makes only its own system's menu; the other one comes from the other build, named by
# a cache variable whose default is the preset's build beside this one (build/win32 beside
# build/linux, and the reverse):
#   AUTORUN_WIN32_MENU   the Windows menu for a Linux build's tree (autorun.exe)
#   AUTORUN_LINUX_MENU   the Linux menu, for either build's tree; empty in a Linux build: its own
#   AUTORUN_LINUX_TOOL   the Linux tool for a Linux build's tree; empty: this build's own
# scripts/release sets them, the Linux menu and tool being those built for older systems where
# those are built (scripts/lib/compat.sh).
if(NOT AUTORUN_PLATFORM STREQUAL "gtk" AND NOT AUTORUN_PLATFORM STREQUAL "win32")
  return()
endif()

set(AUTORUN_MAINTAINER "Mirvane <autorun@mirvane.example>" CACHE STRING
    "Maintainer named in the Debian package")
get_filename_component(builds "${PROJECT_BINARY_DIR}" DIRECTORY)
if(AUTORUN_PLATFORM STREQUAL "gtk")
  set(AUTORUN_WIN32_MENU "${builds}/win32/autorun.exe" CACHE FILEPATH
      "The Windows menu (autorun.exe) that the installed tree carries")
  set(AUTORUN_LINUX_MENU "" CACHE FILEPATH
      "The Linux menu that the installed tree carries; empty: this build's own")
  set(AUTORUN_LINUX_TOOL "" CACHE FILEPATH
      "The autorun-disc that the installed tree carries; empty: this build's own")
else()
  set(AUTORUN_LINUX_MENU "${builds}/linux/autorun" CACHE FILEPATH
      "The Linux menu that the installed tree carries")
endif()

# A program from another build: refused at install time, with what to do, when it is not there. The
# Linux menu is stripped as the targets are (cmake --install --strip, and cpack), by this system's
# own strip, which a cross build's CMAKE_STRIP is not.
find_program(AUTORUN_HOST_STRIP strip NO_CMAKE_FIND_ROOT_PATH)
mark_as_advanced(AUTORUN_HOST_STRIP)
function(install_built_elsewhere file destination name what preset variable)
  install(CODE "
    if(NOT EXISTS \"${file}\")
      message(FATAL_ERROR \"no ${what} at ${file}: build it with `cmake --preset ${preset} && \"
                          \"cmake --build --preset ${preset}`, or name one with -D${variable}=FILE \"
                          \"when configuring this build\")
    endif()")
  if(name STREQUAL "autorun.exe")
    install(FILES "${file}" DESTINATION "${destination}" RENAME "${name}")
  else()
    install(PROGRAMS "${file}" DESTINATION "${destination}" RENAME "${name}")
    if(AUTORUN_HOST_STRIP)
      install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
          execute_process(COMMAND \"${AUTORUN_HOST_STRIP}\"
                                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\"
                          RESULT_VARIABLE failed)
          if(failed)
            message(FATAL_ERROR \"cannot strip ${destination}/${name}\")
          endif()
        endif()")
    endif()
  endif()
endfunction()

set(CPACK_PACKAGE_NAME autorun-disc)
set(CPACK_PACKAGE_VENDOR Mirvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "makes CD, DVD and USB discs whose menu starts on Windows and Linux")
set(CPACK_PACKAGE_DESCRIPTION
    "autorun-disc takes a disc author from a folder of programs and their
catalogue (info.txt) to a disc that starts the Mirvane AutoRun menu on
Windows and on Linux. It checks the catalogue line by line, writes the
disc's files into a folder or onto a USB stick, makes its ISO image
(Joliet and Rock Ridge) through xorriso, and opens the menu on a folder
to preview it. Both menus come with it.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")
set(docs "${PROJECT_BINARY_DIR}/release")

if(AUTORUN_PLATFORM STREQUAL "gtk")
  set(share share/autorun-disc)
  if(AUTORUN_LINUX_TOOL)
    install_built_elsewhere("${AUTORUN_LINUX_TOOL}" bin autorun-disc "Linux tool" linux
                            AUTORUN_LINUX_TOOL)
  else()
    install(TARGETS autorun-disc RUNTIME DESTINATION bin)
  endif()
  install_built_elsewhere("${AUTORUN_WIN32_MENU}" ${share} autorun.exe "Windows menu" win32 AUTORUN_WIN32_MENU)
  if(AUTORUN_LINUX_MENU)
    install_built_elsewhere("${AUTORUN_LINUX_MENU}" ${share} autorun "Linux menu" linux AUTORUN_LINUX_MENU)
  else()
    install(TARGETS autorun RUNTIME DESTINATION ${share})
  endif()
  install(PROGRAMS resources/linux/autorun.sh DESTINATION ${share})

  # This version's changes (its section of CHANGELOG.md) as a Debian changelog, which a native
  # package carries; dated now, or at SOURCE_DATE_EPOCH where that is set.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
  file(STRINGS CHANGELOG.md changes)
  set(entry "")
  set(in_version FALSE)
  foreach(line IN LISTS changes)
    if(line MATCHES "^## ")
      string(FIND "${line}" "## ${PROJECT_VERSION} " at)
      set(in_version FALSE)
      if(at EQUAL 0)
        set(in_version TRUE)
      endif()
    elseif(in_version AND line MATCHES "^- ")
      string(REGEX REPLACE "^- " "  * " line "${line}")
      string(APPEND entry "${line}\n")
    elseif(in_version AND line MATCHES "^  ")
      string(APPEND entry "  ${line}\n")
    endif()
  endforeach()
  if(entry STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md has no section \"## ${PROJECT_VERSION} ...\" with changes")
  endif()
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${docs}/changelog"
       "autorun-disc (${PROJECT_VERSION}) unstable; urgency=medium\n\n${entry}\n"
       " -- ${AUTORUN_MAINTAINER}  ${date}\n")

  # The manual page and the changelog, compressed as Debian keeps them (gzip -n: no name or date
  # inside, so that the same text makes the same package).
  foreach(doc "${PROJECT_SOURCE_DIR}/tools/disc/autorun-disc.1" "${docs}/changelog")
    get_filename_component(name "${doc}" NAME)
    add_custom_command(OUTPUT "${docs}/${name}.gz"
      COMMAND gzip -9nc "${doc}" > "${docs}/${name}.gz"
      DEPENDS "${doc}"
      VERBATIM)
    list(APPEND compressed "${docs}/${name}.gz")
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${compressed})
  install(FILES "${docs}/autorun-disc.1.gz" DESTINATION share/man/man1)
  install(FILES "${docs}/changelog.gz" DESTINATION share/doc/autorun-disc)
  install(FILES tools/disc/lintian-overrides DESTINATION share/lintian/overrides
          RENAME autorun-disc)
  install(FILES tools/disc/autorun-disc.bash DESTINATION share/bash-completion/completions
          RENAME autorun-disc)

  # The copyright file in Debian's machine-readable form, with the licence's text.
  file(STRINGS LICENSE license_lines)
  list(POP_FRONT license_lines license_title)
  set(license_text "")
  foreach(line IN LISTS license_lines)
    if(line STREQUAL "")
      string(APPEND license_text " .\n")
    else()
      string(APPEND license_text " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n" "" license_text "${license_text}")
  file(WRITE "${docs}/copyright"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: autorun-disc\n"
       "Upstream-Contact: ${AUTORUN_MAINTAINER}\n"
       "\n"
       "Files: *\n"
       "Copyright: 2027 Mirvane\n"
       "License: Expat\n"
       "\n"
       "License: Expat\n"
       "${license_text}")
  install(FILES "${docs}/copyright" DESTINATION share/doc/autorun-disc)

  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGE_FILE_NAME "autorun-disc-${PROJECT_VERSION}-linux-amd64")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${AUTORUN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${AUTORUN_WEB}")
  # The libraries the tool and the menu link (GTK 3 for preview) from dpkg-shlibdeps; xorriso
  # for iso.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "xorriso")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
else()
  install(TARGETS autorun-disc RUNTIME DESTINATION .)
  # As the build made it (linked stripped), not stripped again: a second strip stamps the file
  # anew, and the Linux pieces carry the build's own file.
  install(FILES "$<TARGET_FILE:autorun>" DESTINATION .)
  install_built_elsewhere("${AUTORUN_LINUX_MENU}" . autorun "Linux menu" linux AUTORUN_LINUX_MENU)
  install(PROGRAMS resources/linux/autorun.sh DESTINATION .)
  # Text files as Windows editors expect them: CR LF line ends.
  configure_file(resources/windows/README.txt.in "${docs}/README.txt" @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE "${docs}/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${docs}/README.txt" "${docs}/LICENSE.txt" DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "autorun-disc-${PROJECT_VERSION}-win32")
endif()
include(CPack)
