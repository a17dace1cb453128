# Warnings for our own targets only, linked PRIVATE so that users of a library do not inherit them.
add_library(tallyflow_warnings INTERFACE)
target_compile_options(tallyflow_warnings INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<BOOL:${TALLYFLOW_WERROR}>:-Werror>)
