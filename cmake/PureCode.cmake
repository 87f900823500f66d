# The program's pure code: plain C++ that makes no system call, so the same files
# build into the Windows programs and natively (tests under the sanitizers, fuzzers).
# Listed once here; the Windows build and the native build both make their library
# of it with quillet_add_pure_library. brainchild.dll and the program (quillet_core)
# link the Windows one.
#
# A new pure source is added to this list and nowhere else: quillet_core leaves the
# listed files out of its own sources.
set(QUILLET_PURE_SOURCES
    frame/SplitCommandLine.cpp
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
    brainchild/LinkDetector.cpp
    brainchild/FilterIndex.cpp
    brainchild/FilterRules.cpp
    brainchild/FilterBuilder.cpp
    brainchild/FilterView.cpp)
list(TRANSFORM QUILLET_PURE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

# The search code of search/: the vectorised matcher and its scan width, the line
# searcher, the patterns. Its own library, built the same way, which the editor
# control, the toolkit and the program link; the pure library above uses it too.
set(QUILLET_SEARCH_SOURCES
    search/ScanWidth.cpp
    search/TextMatcher.cpp
    search/LineSearcher.cpp
    search/RequiredLiteral.cpp
    search/TextPattern.cpp)
list(TRANSFORM QUILLET_SEARCH_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

# One set of options for the pure code and its tests, on every build.
add_library(quillet_pure_options INTERFACE)
target_compile_options(quillet_pure_options INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wconversion -Wimplicit-fallthrough>)
target_include_directories(quillet_pure_options INTERFACE ${CMAKE_SOURCE_DIR})

# quillet_add_pure_library(name SEARCH search_library [OPTIONS ...]): a static library
# of the pure code over the given search library; OPTIONS are compile options of the
# build at hand (sanitizers, fuzzer coverage), and reach whatever links the library.
function(quillet_add_pure_library name)
    cmake_parse_arguments(P "" "SEARCH" "OPTIONS" ${ARGN})
    quillet_add_static_pure(${name} "${QUILLET_PURE_SOURCES}" "${P_OPTIONS}")
    target_link_libraries(${name} PUBLIC ${P_SEARCH})
endfunction()

# quillet_add_search_library(name [OPTIONS ...]): a static library of the search code,
# with OPTIONS as above. The caller links it to PCRE2.
function(quillet_add_search_library name)
    cmake_parse_arguments(P "" "" "OPTIONS" ${ARGN})
    quillet_add_static_pure(${name} "${QUILLET_SEARCH_SOURCES}" "${P_OPTIONS}")
endfunction()

function(quillet_add_static_pure name sources options)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PRIVATE quillet_pure_options)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(options)
        target_compile_options(${name} PUBLIC ${options})
    endif()
endfunction()
