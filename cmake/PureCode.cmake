# The program's pure code: plain C++ that makes no system call, so the same files
# build into the Windows programs and natively (tests under the sanitizers, fuzzers).
# Listed once here; the Windows build and the native build both make their library
# of it with quillet_add_pure_library. brainchild.dll and the program (quillet_core)
# link the Windows one: the editor's vectorised matcher is there for the program too.
#
# A new pure source is added to this list and nowhere else: quillet_core leaves the
# listed files out of its own sources.
set(QUILLET_PURE_SOURCES
    app/SplitCommandLine.cpp
    monitor/LogSummary.cpp
    brainchild/EditorCommands.cpp
    brainchild/KeyChord.cpp
    brainchild/SyntaxDefinition.cpp
    brainchild/DefinitionParser.cpp
    brainchild/LineColourer.cpp
    brainchild/LineIndex.cpp
    brainchild/LineScanner.cpp
    brainchild/LineLayout.cpp
    brainchild/ScrollMapping.cpp
    brainchild/TextNavigation.cpp
    brainchild/RangeColouring.cpp
    brainchild/RowCells.cpp
    brainchild/Bookmarks.cpp
    brainchild/SelectionText.cpp
    brainchild/ScanWidth.cpp
    brainchild/TextMatcher.cpp
    brainchild/LinkDetector.cpp
    brainchild/FilterIndex.cpp
    brainchild/FilterRules.cpp
    brainchild/FilterBuilder.cpp
    brainchild/FilterView.cpp
    findinfiles/LineSearcher.cpp
    search/RequiredLiteral.cpp
    search/TextPattern.cpp)
list(TRANSFORM QUILLET_PURE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

# One set of options for the pure code and its tests, on every build.
add_library(quillet_pure_options INTERFACE)
target_compile_options(quillet_pure_options INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wconversion -Wimplicit-fallthrough>)
target_include_directories(quillet_pure_options INTERFACE ${CMAKE_SOURCE_DIR})

# quillet_add_pure_library(name [OPTIONS ...]): a static library of the pure code;
# OPTIONS are compile options of the build at hand (sanitizers, fuzzer coverage), and
# reach whatever links the library.
function(quillet_add_pure_library name)
    cmake_parse_arguments(P "" "" "OPTIONS" ${ARGN})
    add_library(${name} STATIC ${QUILLET_PURE_SOURCES})
    target_link_libraries(${name} PRIVATE quillet_pure_options)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(P_OPTIONS)
        target_compile_options(${name} PUBLIC ${P_OPTIONS})
    endif()
endfunction()
