# What the Debian packages install, and how CPack splits it: tavik-setup (the window), tavikctl,
# tavik-modem-sim, and tavik-common (the serial ports' udev rule, which the first two depend on).
# scripts/package builds them into dist/.
set(pkg ${PROJECT_SOURCE_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Where the project lives; the AppStream data shows the README's pictures from there.
set(TAVIK_HOMEPAGE "https://tavik.org/")
set(TAVIK_SCREENSHOTS "${TAVIK_HOMEPAGE}docs/screenshots")

# Per package: the copyright file and the changelog, as Debian keeps them (compressed, no time stamp).
set(pkgdocs ${CMAKE_BINARY_DIR}/packaging)
configure_file(${pkg}/changelog ${pkgdocs}/changelog @ONLY)
configure_file(${pkg}/org.tavik.Setup.metainfo.xml ${pkgdocs}/org.tavik.Setup.metainfo.xml @ONLY)
add_custom_command(OUTPUT ${pkgdocs}/changelog.gz
  COMMAND gzip -9nc ${pkgdocs}/changelog > ${pkgdocs}/changelog.gz
  DEPENDS ${pkgdocs}/changelog VERBATIM)

# Manual pages drawn from each program's --help and --version (the project's version, above), with the
# sections --help does not give (exit status, files, examples, the guide) from docs/man/NAME.h2m.
find_program(HELP2MAN help2man)
set(manpages)
function(tavik_man_page target section description)
  if(NOT HELP2MAN)
    return()
  endif()
  set(out ${CMAKE_BINARY_DIR}/man/${target}.${section})
  set(include ${PROJECT_SOURCE_DIR}/docs/man/${target}.h2m)
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${HELP2MAN} --no-info --no-discard-stderr --section=${section} --name=${description}
            --include=${include} --output=${out} $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${out}
    DEPENDS ${target} ${include} VERBATIM)
  set(manpages ${manpages} ${out}.gz PARENT_SCOPE)
endfunction()

foreach(component common setup ctl sim)
  set(name ${component})
  if(component STREQUAL "setup")
    set(name tavik-setup)
  elseif(component STREQUAL "ctl")
    set(name tavikctl)
  elseif(component STREQUAL "sim")
    set(name tavik-modem-sim)
  elseif(component STREQUAL "common")
    set(name tavik-common)
  endif()
  if(component STREQUAL "setup" AND NOT TAVIK_GUI)
    continue()
  endif()
  install(FILES ${pkg}/copyright ${pkgdocs}/changelog.gz DESTINATION share/doc/${name} COMPONENT ${component})
endforeach()

install(TARGETS tavikctl RUNTIME DESTINATION bin COMPONENT ctl)
install(TARGETS tavik-modem-sim RUNTIME DESTINATION bin COMPONENT sim)
install(FILES ${pkg}/70-tavik-serial.rules DESTINATION lib/udev/rules.d COMPONENT common)
tavik_man_page(tavikctl 1 "the radio modem configurator's jobs from the command line")
tavik_man_page(tavik-modem-sim 1 "a simulated radio modem on a pseudo-terminal")
if(HELP2MAN)
  install(FILES ${CMAKE_BINARY_DIR}/man/tavikctl.1.gz DESTINATION share/man/man1 COMPONENT ctl)
  install(FILES ${CMAKE_BINARY_DIR}/man/tavik-modem-sim.1.gz DESTINATION share/man/man1 COMPONENT sim)
endif()

if(TAVIK_GUI)
  install(TARGETS tavik-setup RUNTIME DESTINATION bin COMPONENT setup)
  tavik_man_page(tavik-setup 1 "configurator of UHF packet radio modems")
  if(HELP2MAN)
    install(FILES ${CMAKE_BINARY_DIR}/man/tavik-setup.1.gz DESTINATION share/man/man1 COMPONENT setup)
  endif()
  install(FILES ${pkg}/org.tavik.Setup.desktop DESTINATION share/applications COMPONENT setup)
  install(FILES ${pkgdocs}/org.tavik.Setup.metainfo.xml DESTINATION share/metainfo COMPONENT setup)
  install(FILES ${pkg}/icons/tavik-setup.svg DESTINATION share/icons/hicolor/scalable/apps COMPONENT setup)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${pkg}/icons/tavik-setup-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME tavik-setup.png COMPONENT setup)
  endforeach()
  # The operator's guides and the pictures they show, side by side in one folder: the copies installed
  # link "screenshots/NAME.png" where the tree's guides link "../screenshots/NAME.png". Each guide also as
  # an HTML page (NAME.html beside NAME.md), which the window's "Руководство оператора" opens; it is drawn
  # by a Python that has the Markdown module (Debian's python3-markdown, which scripts/setup installs).
  set(guide_doc share/doc/tavik-setup/guide)
  set(guide_pages)
  if(NOT DEFINED TAVIK_MARKDOWN_PYTHON)
    foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
      execute_process(COMMAND ${candidate} -c "import markdown.extensions.toc" RESULT_VARIABLE no_markdown
                      OUTPUT_QUIET ERROR_QUIET)
      if(no_markdown EQUAL 0)
        set(TAVIK_MARKDOWN_PYTHON ${candidate} CACHE FILEPATH "A Python with the Markdown module (the guides' HTML)")
        break()
      endif()
    endforeach()
  endif()
  if(NOT TAVIK_MARKDOWN_PYTHON)
    message(WARNING "No Python with the Markdown module (package python3-markdown): the guides are "
                    "installed as Markdown only")
  endif()
  foreach(language ru en)
    set(guide ${PROJECT_SOURCE_DIR}/docs/guide/${language}.md)
    if(NOT EXISTS ${guide})
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guide})
    file(READ ${guide} text)
    string(REGEX MATCHALL "\\.\\./screenshots/[^) ]+\\.png" links "${text}")
    string(REPLACE "](../screenshots/" "](screenshots/" text "${text}")
    file(WRITE ${pkgdocs}/guide/${language}.md "${text}")
    install(FILES ${pkgdocs}/guide/${language}.md DESTINATION ${guide_doc} COMPONENT setup)
    if(TAVIK_MARKDOWN_PYTHON)
      add_custom_command(OUTPUT ${pkgdocs}/guide/${language}.html
        COMMAND ${TAVIK_MARKDOWN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/docs/guide_html.py
                ${pkgdocs}/guide/${language}.md ${pkgdocs}/guide/${language}.html
        DEPENDS ${pkgdocs}/guide/${language}.md ${PROJECT_SOURCE_DIR}/tools/docs/guide_html.py VERBATIM)
      list(APPEND guide_pages ${pkgdocs}/guide/${language}.html)
      install(FILES ${pkgdocs}/guide/${language}.html DESTINATION ${guide_doc} COMPONENT setup)
    endif()
    list(REMOVE_DUPLICATES links)
    foreach(link ${links})
      string(REPLACE "../screenshots/" "" picture "${link}")
      get_filename_component(folder "${picture}" DIRECTORY)
      install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshots/${picture}
              DESTINATION ${guide_doc}/screenshots/${folder} COMPONENT setup)
    endforeach()
  endforeach()
  # The window's translations, when it has any.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/translations/ DESTINATION share/tavik-setup/translations
          COMPONENT setup OPTIONAL FILES_MATCHING PATTERN "*.qm")
endif()
add_custom_target(package_files ALL DEPENDS ${pkgdocs}/changelog.gz ${manpages} ${guide_pages})

# The compilers' version stamps (.comment) are no use in an installed program; Debian's own packaging
# strips them with the symbols.
if(CMAKE_OBJCOPY)
  foreach(program tavikctl:ctl tavik-modem-sim:sim tavik-setup:setup)
    string(REPLACE ":" ";" program ${program})
    list(GET program 0 name)
    list(GET program 1 component)
    if(NOT TARGET ${name})
      continue()
    endif()
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\" COMMAND_ERROR_IS_FATAL ANY)"
            COMPONENT ${component})
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavik)
set(CPACK_PACKAGE_VENDOR "The Tavik developers")
set(CPACK_PACKAGE_CONTACT "The Tavik developers <dev@tavik.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVIK_HOMEPAGE})
set(CPACK_COMPONENTS_ALL common ctl sim)
if(TAVIK_GUI)
  list(APPEND CPACK_COMPONENTS_ALL setup)
endif()

set(CPACK_DEBIAN_COMMON_PACKAGE_NAME tavik-common)
set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)
# Only recommended: on a machine without udev (a container, a chroot) the rule has nothing to do, and
# depending on udev would install it, and upgrade systemd, for nothing.
set(CPACK_DEBIAN_COMMON_PACKAGE_RECOMMENDS udev)
set(CPACK_COMPONENT_COMMON_DESCRIPTION "serial port access for the Tavik radio modem tools
A udev rule that lets the user at the seat open the USB-serial bridges a
radio modem is usually wired through (FTDI, Silicon Labs CP210x, WCH CH34x,
Prolific PL2303). Other users still need the dialout group. The rule works
where udev runs; without udev the devices keep the system's own access.")

set(CPACK_DEBIAN_SETUP_PACKAGE_NAME tavik-setup)
set(CPACK_DEBIAN_SETUP_PACKAGE_SECTION comm)
set(CPACK_COMPONENT_SETUP_DEPENDS common)
set(CPACK_DEBIAN_SETUP_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_COMPONENT_SETUP_DESCRIPTION "configurator for UHF packet radio modems
Tavik-Setup reads, edits and writes the parameter set of a UHF packet
radio modem on a serial port, keeps parameter sets in files and configures
remote modems over the radio through the local one. It also updates
firmware, shows the air journal, statistics and identification, and keeps
modem passwords and an address book of remote modems.")

set(CPACK_DEBIAN_CTL_PACKAGE_NAME tavikctl)
set(CPACK_COMPONENT_CTL_DEPENDS common)
set(CPACK_COMPONENT_CTL_DESCRIPTION "command-line configurator for UHF packet radio modems
tavikctl does the jobs of the Tavik-Setup window from the command line:
reading, writing and comparing profiles, remote configuration through the
local modem, firmware updates, the air journal, passwords and the address
book of remote modems. Its output can be read by scripts (--json).")

set(CPACK_DEBIAN_SIM_PACKAGE_NAME tavik-modem-sim)
set(CPACK_COMPONENT_SIM_DESCRIPTION "simulated UHF packet radio modem on a pseudo-terminal
tavik-modem-sim answers on a pseudo-terminal as the radio modem does on a
serial port, with remote modems on a simulated air, so that Tavik-Setup
and tavikctl can be tried and tested without hardware.")

include(CPack)
