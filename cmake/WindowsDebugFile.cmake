# zorv_split_debug_information(<executable target>): the executable a user copies carries
# neither debug sections nor a symbol table; they go to <name>.debug beside it, which the
# executable names together with its checksum, so that the cross toolchain's gdb and
# addr2line read an address from a user's crash through it. Part of every link of the
# target, so that no build leaves a full executable behind. Call it in the folder that
# defines the target.
function(zorv_split_debug_information target)
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT folder)
        get_target_property(folder ${target} BINARY_DIR)
    endif()
    set(executable "$<TARGET_FILE:${target}>")
    set(debug_file "${folder}/${target}.debug")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${executable} ${debug_file}
        COMMAND ${CMAKE_STRIP} --strip-all ${executable}
        COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} ${executable}
        BYPRODUCTS ${debug_file}
        COMMENT "Moving the debug information of ${target} into its own file"
        VERBATIM)
endfunction()
