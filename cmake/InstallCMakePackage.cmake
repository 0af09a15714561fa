include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

# vexlo_install_cmake_package(<Name> NAMESPACE <ns> VERSION <version> COMPONENT <component>)
# Installs the export set <Name>Targets under <ns>::, with <Name>Config.cmake
# made from <Name>Config.cmake.in of the calling folder and a version file
# (versions of the same major number are compatible), for find_package(<Name>),
# all in the install component <component> (a -dev package).
function(vexlo_install_cmake_package name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMESPACE;VERSION;COMPONENT" "")
  set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake)
  set(config_version ${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake)
  install(EXPORT ${name}Targets NAMESPACE ${arg_NAMESPACE}:: DESTINATION ${destination}
          COMPONENT ${arg_COMPONENT})
  configure_package_config_file(${name}Config.cmake.in ${config} INSTALL_DESTINATION ${destination})
  write_basic_package_version_file(${config_version} VERSION ${arg_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${config} ${config_version} DESTINATION ${destination} COMPONENT ${arg_COMPONENT})
endfunction()
