# The Debian packages, one per install component, the way Debian splits a
# library suite: the program, a runtime package per shared library named after
# its SONAME, -dev packages, and the Designer plugin on its own. Built by
# `cpack -G DEB` in a build tree configured for /usr (scripts/package).

set(VEXLO_DEB_VERSION ${PROJECT_VERSION})

# component -> package name
set(deb_program      vexlo)
set(deb_platform     libvexlo-platform1)
set(deb_services     libvexlo-services1)
set(deb_tarvo        libtarvo1)
set(deb_quorrel      libquorrel1)
set(deb_platform-dev libvexlo-platform-dev)
set(deb_tarvo-dev    libtarvo-dev)
set(deb_quorrel-dev  libquorrel-dev)
# A plugin module has no SONAME, so no lib* name: it is named after the
# library whose controls it offers, and what it plugs into.
set(deb_designer     tarvo-designer-plugin)

set(deb_components program platform services tarvo platform-dev tarvo-dev)
if(TARGET quorrel)
  list(APPEND deb_components quorrel quorrel-dev)
endif()
if(TARGET tarvo_designer)
  list(APPEND deb_components designer)
endif()

# Every package carries the copyright file and changelog in its own doc folder.
foreach(component IN LISTS deb_components)
  install(FILES debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${deb_${component}} COMPONENT ${component})
endforeach()

# lintian overrides, each explained in a comment in its file.
foreach(component IN LISTS deb_components)
  set(overrides ${CMAKE_CURRENT_SOURCE_DIR}/debian/lintian/${deb_${component}})
  if(EXISTS ${overrides})
    install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
  endif()
endforeach()

# --- shlibs of our libraries, for dpkg-shlibdeps ------------------------------
# dpkg-shlibdeps finds a library that no installed package owns in the folders
# given with -l, and takes its dependency from the DEBIAN/shlibs of the package
# tree the library lies in. Each library is copied into such a tree of its own
# package, so that a package linking it depends on that package, versioned.
set(shlibs_root ${CMAKE_CURRENT_BINARY_DIR}/shlibs)
set(shlibs_dirs "")
set(shlibs_outputs "")
foreach(pair vexlo_platform:platform services:services tarvo:tarvo quorrel:quorrel)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 library)
  list(GET pair 1 component)
  if(NOT TARGET ${library})
    continue()
  endif()
  set(package ${deb_${component}})
  get_target_property(soversion ${library} SOVERSION)
  get_target_property(output_name ${library} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${library})
  endif()
  file(WRITE ${shlibs_root}/${package}/DEBIAN/shlibs
       "lib${output_name} ${soversion} ${package} (>= ${VEXLO_DEB_VERSION})\n")
  set(copy ${shlibs_root}/${package}/lib/lib${output_name}.so.${soversion})
  add_custom_command(OUTPUT ${copy}
                     COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${library}> ${copy}
                     DEPENDS ${library}
                     COMMENT "Copying lib${output_name} where dpkg-shlibdeps finds its shlibs")
  list(APPEND shlibs_outputs ${copy})
  list(APPEND shlibs_dirs ${shlibs_root}/${package}/lib)
endforeach()
add_custom_target(vexlo_deb_shlibs ALL DEPENDS ${shlibs_outputs})

# --- the program's maintainer scripts: registration ---------------------------
# The program's package holds vexlo-regsvr, so it registers the in-process
# servers of libtarvo1 and libquorrel1, on which it depends at the exact version.
set(VEXLO_INPROCESS_SERVER_FILES "")
foreach(server IN LISTS VEXLO_INPROCESS_SERVERS)
  list(APPEND VEXLO_INPROCESS_SERVER_FILES "${CMAKE_INSTALL_FULL_LIBDIR}/$<TARGET_SONAME_FILE_NAME:${server}>")
endforeach()
list(JOIN VEXLO_INPROCESS_SERVER_FILES " " VEXLO_INPROCESS_SERVER_FILES)
set(VEXLO_INSTALLED_PROGRAMDIR "${CMAKE_INSTALL_PREFIX}/${VEXLO_INSTALL_PROGRAMDIR}")
foreach(script postinst prerm postrm)
  configure_file(debian/${script}.in ${CMAKE_CURRENT_BINARY_DIR}/debian/${script}.configured @ONLY)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/${script}
       INPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/${script}.configured
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

# --- CPack ----------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${deb_components})
set(CPACK_PACKAGE_NAME vexlo)
set(CPACK_PACKAGE_VERSION ${VEXLO_DEB_VERSION})
set(CPACK_PACKAGE_CONTACT "Vexlo maintainers <maintainers@vexlo.org>")
set(CPACK_PACKAGE_VENDOR "Vexlo")
# CPack's own default summary, which it does not put before each package's
# own synopsis (the first line of its description, below).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vexlo.org/")
set(CPACK_DEBIAN_PACKAGE_SOURCE vexlo)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${shlibs_dirs}")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

set(exact "(= ${VEXLO_DEB_VERSION})")

# A package's section, and its Multi-Arch field where it has one. The
# libraries, their -dev packages and the Designer plugin install only below
# /usr/lib/<triplet> or files that are the same on every architecture, so
# each architecture's build can be installed beside the others ("same"). The
# program stays single-architecture: it registers its own libraries' paths.
# CPack (3.25) has no variable for Multi-Arch, and writes the section as the
# line "Section: <value>", so the field follows on a line of its own.
function(vexlo_deb_section COMPONENT section)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "MULTI_ARCH" "")
  if(arg_MULTI_ARCH)
    string(APPEND section "\nMulti-Arch: ${arg_MULTI_ARCH}")
  endif()
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_SECTION "${section}" PARENT_SCOPE)
endfunction()
foreach(component IN LISTS deb_components)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${deb_${component}})
endforeach()

# The program. libwayland-client0 comes from the libraries; Qt's Wayland
# platform plugin is loaded, not linked: Vexlo runs natively where the
# compositor offers data-control (README, "Wayland desktops").
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(program_depends "qt6-wayland" "${deb_tarvo} ${exact}")
if(TARGET quorrel)
  list(APPEND program_depends "${deb_quorrel} ${exact}")
endif()
list(JOIN program_depends ", " CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "dbus-user-session")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "hardinfo")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_BINARY_DIR}/debian/postinst;${CMAKE_CURRENT_BINARY_DIR}/debian/prerm;${CMAKE_CURRENT_BINARY_DIR}/debian/postrm")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "password generator with a step-by-step window
Vexlo draws random passwords one character at a time in a wizard window,
copies them to the clipboard or hands them to a companion program, saves
them with a description, and serves an automation object over D-Bus.")

# The runtime libraries: the loader cache is refreshed by a trigger, and
# their maintainer scripts say so, in place of CPack's calls to ldconfig.
foreach(component platform services tarvo quorrel)
  string(TOUPPER ${component} COMPONENT)
  vexlo_deb_section(${COMPONENT} libs MULTI_ARCH same)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_CONTROL_EXTRA
      "${CMAKE_CURRENT_BINARY_DIR}/debian/library/postinst;${CMAKE_CURRENT_BINARY_DIR}/debian/library/postrm;${CMAKE_CURRENT_BINARY_DIR}/debian/library/triggers")
endforeach()
foreach(script postinst postrm triggers)
  configure_file(debian/library.${script} ${CMAKE_CURRENT_BINARY_DIR}/debian/library/${script} COPYONLY)
endforeach()
set(CPACK_DEBIAN_PLATFORM_DESCRIPTION "Vexlo platform library
The layer over Qt and the system beneath the Vexlo suite: numbered errors,
the registry hive, late binding and the class registry, the in-process
server that Tarvo and Quorrel share, the secret clipboard and the help viewer.
.
This package contains the shared library libvexlo_platform.")
set(CPACK_DEBIAN_SERVICES_DESCRIPTION "Vexlo services library
The utility services of the Vexlo suite above its platform library: a
ChaCha20 random source, pauses, shared memory blocks, the save dialog,
window process lookup and opening files with the desktop's programs.
.
This package contains the shared library libvexlo_services.")
set(CPACK_DEBIAN_TARVO_DESCRIPTION "Tarvo control library for Qt
Tarvo provides two label controls, XShpLabel (a caption on a disc) and
XGlowLabel (a pulsing caption), as Qt widgets and as an in-process server
whose classes are created by class id.
.
This package contains the shared library libtarvo.")
set(CPACK_DEBIAN_QUORREL_DESCRIPTION "Quorrel about-box library for Qt
Quorrel provides the about box and version formatting of the Vexlo suite,
as an in-process server created by class id.
.
This package contains the shared library libquorrel.")

# The development packages: each at the exact version of its libraries.
foreach(component platform-dev tarvo-dev quorrel-dev)
  string(TOUPPER ${component} COMPONENT)
  vexlo_deb_section(${COMPONENT} libdevel MULTI_ARCH same)
endforeach()
set(CPACK_DEBIAN_PLATFORM-DEV_PACKAGE_DEPENDS "${deb_platform} ${exact}, ${deb_services} ${exact}, qt6-base-dev")
set(CPACK_DEBIAN_TARVO-DEV_PACKAGE_DEPENDS "${deb_tarvo} ${exact}, ${deb_platform-dev} ${exact}")
set(CPACK_DEBIAN_QUORREL-DEV_PACKAGE_DEPENDS "${deb_quorrel} ${exact}, ${deb_platform-dev} ${exact}")
set(CPACK_DEBIAN_PLATFORM-DEV_DESCRIPTION "Vexlo platform and services libraries - development files
The platform and the services beneath the Vexlo suite, for programs that
build on them.
.
This package contains the headers, the .so links and the CMake package
VexloPlatform (targets Vexlo::platform and Vexlo::services).")
set(CPACK_DEBIAN_TARVO-DEV_DESCRIPTION "Tarvo control library for Qt - development files
Tarvo provides the label controls XShpLabel and XGlowLabel as Qt widgets.
.
This package contains the headers, the .so link and the CMake package
Tarvo (target Tarvo::tarvo).")
set(CPACK_DEBIAN_QUORREL-DEV_DESCRIPTION "Quorrel about-box library for Qt - development files
Quorrel provides the about box and version formatting of the Vexlo suite.
.
This package contains the headers, the .so link and the CMake package
Quorrel (targets Quorrel::quorrel and Quorrel::identity).")

# Tarvo's Designer plugin: a module Qt Designer loads.
vexlo_deb_section(DESIGNER devel MULTI_ARCH same)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_ENHANCES "qt6-tools-dev-tools")
set(CPACK_DEBIAN_DESIGNER_DESCRIPTION "Qt Designer plugin for the Tarvo control library
Offers the controls XShpLabel and XGlowLabel of Tarvo in Qt Designer's
widget box, in the group named Tarvo, with their toolbox bitmaps as icons.")

include(CPack)
