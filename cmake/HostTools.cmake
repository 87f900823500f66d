# Tools that run on the build machine itself, built with its own compiler when the
# build is configured (the link rules below need them before any target links).
include_guard(GLOBAL)
find_program(QUILLET_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(QUILLET_PEIMPORTS ${CMAKE_BINARY_DIR}/host/peimports)
set(peimports_source ${CMAKE_SOURCE_DIR}/tools/peimports.cpp)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${peimports_source})
if(NOT EXISTS ${QUILLET_PEIMPORTS} OR ${peimports_source} IS_NEWER_THAN ${QUILLET_PEIMPORTS})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host)
    execute_process(COMMAND ${QUILLET_HOST_CXX} -std=c++17 -O2 -Wall -Wextra ${peimports_source} -o ${QUILLET_PEIMPORTS}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot build the host tool peimports")
    endif()
endif()

# Every program and library gets its delay-import directory filled in as part of its
# link step (see DelayLoad.cmake), so that the system's tools, and the import check
# of the tests, see its delay imports.
foreach(rule CMAKE_CXX_LINK_EXECUTABLE CMAKE_C_LINK_EXECUTABLE CMAKE_CXX_CREATE_SHARED_LIBRARY
             CMAKE_C_CREATE_SHARED_LIBRARY CMAKE_CXX_CREATE_SHARED_MODULE CMAKE_C_CREATE_SHARED_MODULE)
    if(DEFINED ${rule} AND NOT ${rule} MATCHES "peimports")
        set(${rule} "${${rule}} && ${QUILLET_PEIMPORTS} mark-delay-directory <TARGET>")
    endif()
endforeach()
