# The libraries the tools read and write their files with, for the Windows builds: libsndfile
# (with the FLAC, Ogg, Vorbis and Opus codec libraries) and libpng with zlib, cross-built as static
# libraries from Debian's source packages by cmake/build-windows-libraries.sh when this build is
# configured, and kept in the build folder for the next time.
if(NOT WIN32)
  return()
endif()

option(VORIX_WINDOWS_TOOLS "Build the tools for Windows (cross-builds the libraries they need)" ON)
if(NOT VORIX_WINDOWS_TOOLS)
  return()
endif()

set(VORIX_WINDOWS_LIBRARIES ${PROJECT_BINARY_DIR}/windows-libraries
    CACHE PATH "Where the tools' Windows libraries are built")
set(VORIX_WINDOWS_LIBRARY_SOURCES ${PROJECT_SOURCE_DIR}/build/windows-library-sources
    CACHE PATH "Where the Debian source packages of the tools' Windows libraries are unpacked")
execute_process(
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/build-windows-libraries.sh ${CMAKE_C_COMPILER}
          ${CMAKE_TOOLCHAIN_FILE} ${VORIX_WINDOWS_LIBRARIES} ${VORIX_WINDOWS_LIBRARY_SOURCES}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The tools' Windows libraries could not be built (configure with "
                      "-DVORIX_WINDOWS_TOOLS=OFF to build without the tools)")
endif()

list(APPEND CMAKE_FIND_ROOT_PATH ${VORIX_WINDOWS_LIBRARIES})
# Only these libraries' pkg-config files, and with what a static library needs linked after it.
set(ENV{PKG_CONFIG_LIBDIR} ${VORIX_WINDOWS_LIBRARIES}/lib/pkgconfig)
set(PKG_CONFIG_ARGN --static)
