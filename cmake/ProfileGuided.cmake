# Profile-guided optimisation (scripts/build.sh): a tree built with "generate" runs the training
# models and leaves its counts in TALLYFLOW_PROFILE_DIR; a tree built with "use" is optimised
# from them. Object paths are counted from each tree's top, so the two trees share the counts.
set(TALLYFLOW_PROFILE "" CACHE STRING "Profile-guided optimisation: generate, use or empty")
set(TALLYFLOW_PROFILE_DIR "" CACHE PATH "Where the profile counts are written and read")
if(TALLYFLOW_PROFILE STREQUAL "generate")
    set(tallyflow_profile_flags -fprofile-generate=${TALLYFLOW_PROFILE_DIR}
        -fprofile-update=prefer-atomic -fprofile-prefix-path=${CMAKE_BINARY_DIR})
elseif(TALLYFLOW_PROFILE STREQUAL "use")
    # Code the training never reaches is optimised as without counts, and sources without
    # counts (the tests, the window) are not errors. Counts older than a source are not used
    # for it by the compiler; the check below says so at every build instead of staying quiet.
    set(tallyflow_profile_flags -fprofile-use=${TALLYFLOW_PROFILE_DIR} -fprofile-partial-training
        -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile -Wno-coverage-mismatch)
elseif(NOT TALLYFLOW_PROFILE STREQUAL "")
    message(FATAL_ERROR "TALLYFLOW_PROFILE must be generate, use or empty")
endif()
if(tallyflow_profile_flags)
    add_compile_options(${tallyflow_profile_flags})
    add_link_options(${tallyflow_profile_flags})
endif()

# In a "use" tree, every build compares the counts with the sources of the core and the model
# runner: a source edited after the training is named, with the way to train again
# (scripts/build.sh trains before every build, so its builds never see this).
if(TALLYFLOW_PROFILE STREQUAL "use")
    add_custom_target(tallyflow_profile_age ALL
        COMMAND ${CMAKE_COMMAND} -DCOUNTS=${TALLYFLOW_PROFILE_DIR} -DSOURCES=${PROJECT_SOURCE_DIR}
                -P ${PROJECT_SOURCE_DIR}/cmake/ProfileAge.cmake
        COMMENT "Checking the age of the profile counts" VERBATIM)
endif()
