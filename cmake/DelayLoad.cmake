# Delay-load import libraries for system libraries that a start handing its command
# line over to a running instance never needs: loading comctl32, shell32 and shlwapi
# costs such a start about 70 ms under Wine. The import libraries are made from the
# toolchain's own ones: every imported name becomes an export of a .def file.
#
# dlltool's delay libraries keep the import tables in .idata$N sections, and there the
# i686 linker treats each function's member as an ordinary import thunk: it drops the
# member's code when nothing names the code itself (callers only name the __imp_ slot),
# and the slot that should point to that code is left 0, a crash at the first call.
# So every member's tables move to .didat$N sections of their own, which the linker
# keeps whole; the suffixes keep each library's head, entries and tail in order (the
# linker sorts grouped sections by name), and the descriptors come first, followed by
# an empty one, so that the program's delay-import directory can point at them.
include(${CMAKE_CURRENT_LIST_DIR}/HostTools.cmake)

function(quillet_delay_library name)
    set(lib ${CMAKE_FIND_ROOT_PATH}/lib/lib${name}.a)
    set(dir ${CMAKE_BINARY_DIR}/delayload)
    set(def ${dir}/${name}.def)
    set(raw ${dir}/lib${name}_delay_raw.a)
    set(out ${dir}/lib${name}_delay.a)
    if(NOT EXISTS ${out})
        file(MAKE_DIRECTORY ${dir})
        execute_process(COMMAND ${QUILLET_TRIPLE}-nm ${lib} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot read ${lib}")
        endif()
        string(REGEX MATCHALL " I __imp_[^\n]+" imports "${symbols}")
        set(exports "")
        foreach(entry ${imports})
            string(REGEX REPLACE "^ I __imp_" "" entry "${entry}")
            # One underscore, the i686 C prefix (REGEX REPLACE "^_" would take every
            # leading one, and turn comctl32's _TrackMouseEvent into user32's name).
            if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686" AND entry MATCHES "^_")
                string(SUBSTRING "${entry}" 1 -1 entry)
            endif()
            list(APPEND exports "${entry}")
        endforeach()
        list(REMOVE_DUPLICATES exports)
        list(JOIN exports "\n" body)
        file(WRITE ${def} "LIBRARY ${name}.dll\nEXPORTS\n${body}\n")
        set(kill_at "")
        if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
            set(kill_at -k)
        endif()
        # Relative names, so that no build path ends up in the programs' symbols.
        execute_process(COMMAND ${QUILLET_TRIPLE}-dlltool ${kill_at} --input-def ${name}.def --dllname ${name}.dll
                                --output-delaylib lib${name}_delay_raw.a
                        WORKING_DIRECTORY ${dir} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot make the delay-load library for ${name}")
        endif()
        quillet_move_delay_tables(${name} ${raw} ${out})
    endif()
    add_library(delay_${name} INTERFACE)
    target_link_libraries(delay_${name} INTERFACE ${out})
endfunction()

function(quillet_move_delay_tables name raw out)
    set(work ${CMAKE_BINARY_DIR}/delayload/${name}.members)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    execute_process(COMMAND ${QUILLET_TRIPLE}-ar x ${raw} WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
    execute_process(COMMAND ${QUILLET_TRIPLE}-ar t ${raw} OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        message(FATAL_ERROR "cannot unpack ${raw}")
    endif()
    set(empty_descriptor ${work}/empty_descriptor.bin)
    execute_process(COMMAND head -c 32 /dev/zero OUTPUT_FILE ${empty_descriptor})
    string(REPLACE "\n" ";" members "${members}")
    set(flags alloc,load,data,contents)
    foreach(member ${members})
        if(member MATCHES "_h\\.o$")
            set(part a)
        elseif(member MATCHES "_t\\.o$")
            set(part c)
        else()
            set(part b)
        endif()
        set(args "")
        foreach(n 4 5 6 7)
            list(APPEND args --rename-section ".idata$${n}=.didat$${n}_${name}_${part},${flags}")
        endforeach()
        if(part STREQUAL "a")
            list(APPEND args --rename-section ".text$2=.didat$2_${name},${flags}"
                             --add-section ".didat$3=${empty_descriptor}"
                             --set-section-flags ".didat$3=${flags}")
        endif()
        execute_process(COMMAND ${QUILLET_TRIPLE}-objcopy ${args} ${member} WORKING_DIRECTORY ${work}
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot move the delay-load tables of ${member}")
        endif()
    endforeach()
    file(REMOVE ${out})
    execute_process(COMMAND ${QUILLET_TRIPLE}-ar rcs ${out} ${members} WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot pack ${out}")
    endif()
endfunction()

quillet_delay_library(comctl32)
quillet_delay_library(shell32)
quillet_delay_library(shlwapi)
quillet_delay_library(comdlg32)
quillet_delay_library(mpr)
