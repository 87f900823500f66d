# PCRE2, the regular-expression library, built from the source of Debian's own
# package (scripts/deps.sh fetches it into deps/pcre2): 8-bit code units only, with
# its just-in-time compiler and Unicode support, no other libraries, static.
set(QUILLET_PCRE2_SOURCE ${CMAKE_SOURCE_DIR}/deps/pcre2 CACHE PATH "PCRE2 source folder")
if(NOT EXISTS ${QUILLET_PCRE2_SOURCE}/src/pcre2.h.generic)
    message(FATAL_ERROR "PCRE2's source is missing from ${QUILLET_PCRE2_SOURCE}: run scripts/deps.sh")
endif()

# The library's own files for a build without its configure step.
set(pcre2_generated ${CMAKE_BINARY_DIR}/pcre2)
configure_file(${QUILLET_PCRE2_SOURCE}/src/config.h.generic ${pcre2_generated}/config.h COPYONLY)
configure_file(${QUILLET_PCRE2_SOURCE}/src/pcre2.h.generic ${pcre2_generated}/pcre2.h COPYONLY)
configure_file(${QUILLET_PCRE2_SOURCE}/src/pcre2_chartables.c.dist ${pcre2_generated}/pcre2_chartables.c COPYONLY)

set(QUILLET_PCRE2_SOURCES
    auto_possess compile config context convert dfa_match error extuni find_bracket jit_compile maketables
    match match_data newline ord2utf pattern_info script_run serialize string_utils study substitute substring
    tables ucd valid_utf xclass)
list(TRANSFORM QUILLET_PCRE2_SOURCES PREPEND ${QUILLET_PCRE2_SOURCE}/src/pcre2_)
list(TRANSFORM QUILLET_PCRE2_SOURCES APPEND .c)
list(APPEND QUILLET_PCRE2_SOURCES ${pcre2_generated}/pcre2_chartables.c)

# quillet_add_pcre2(name): the static library; whatever links it includes <pcre2.h>
# with 8-bit code units.
function(quillet_add_pcre2 name)
    add_library(${name} STATIC ${QUILLET_PCRE2_SOURCES})
    set_target_properties(${name} PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
    target_include_directories(${name} PUBLIC ${pcre2_generated} PRIVATE ${QUILLET_PCRE2_SOURCE}/src)
    target_compile_definitions(${name}
        PUBLIC PCRE2_STATIC PCRE2_CODE_UNIT_WIDTH=8
        PRIVATE HAVE_CONFIG_H SUPPORT_PCRE2_8 SUPPORT_JIT SUPPORT_UNICODE HAVE_MEMMOVE HAVE_STDINT_H
                HAVE_INTTYPES_H HAVE_LIMITS_H HAVE_STRERROR)
    # Its own code, as its makers keep it: no warnings of ours.
    target_compile_options(${name} PRIVATE -w -O2)
endfunction()
