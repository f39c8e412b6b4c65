# Debian's build flags, as a package of the archive gets them: stack
# protector, fortified functions (CPPFLAGS), read-only relocations and
# immediate binding. Left out where sanitizers instrument the code, whose
# interceptors the fortified functions would pass by.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(pavrix_hardening_default OFF)
if(DPKG_BUILDFLAGS AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(pavrix_hardening_default ON)
endif()
option(PAVRIX_HARDENING "Compile and link with dpkg-buildflags (hardening=+all)"
  ${pavrix_hardening_default})

if(PAVRIX_HARDENING)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "PAVRIX_HARDENING needs dpkg-buildflags (dpkg-dev, scripts/setup.sh)")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run in the source folder: its -ffile-prefix-map keeps the build's path
    # out of the programs.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE pavrix_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # The build type decides optimisation and debug information: its -O comes
  # later and wins, and Debian's -g, which nothing later takes back, goes.
  string(REGEX REPLACE "(^| )-g( |$)" " " pavrix_CXXFLAGS "${pavrix_CXXFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${pavrix_CPPFLAGS} ${pavrix_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${pavrix_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${pavrix_LDFLAGS}")
endif()
