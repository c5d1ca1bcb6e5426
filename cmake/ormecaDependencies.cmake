# The libraries ormeca is built on, as imported targets: ormeca::gmp, and
# ormeca::mpfr with the include directories of mpfr.h and mpreal.h (MPFR C++).
# Nothing here stops a configure: ORMECA_MISSING_DEPENDENCIES names what was
# not found (empty when everything was), and the includer decides.
find_path(ORMECA_MPREAL_INCLUDE_DIR mpreal.h)
find_path(ORMECA_MPFR_INCLUDE_DIR mpfr.h)
find_library(ORMECA_MPFR_LIBRARY mpfr)
find_library(ORMECA_GMP_LIBRARY gmp)
find_package(Threads QUIET)

set(ORMECA_MISSING_DEPENDENCIES "")
macro(ormeca_note_missing found what)
    if(NOT ${found})
        list(APPEND ORMECA_MISSING_DEPENDENCIES "${what}")
    endif()
endmacro()
ormeca_note_missing(ORMECA_MPREAL_INCLUDE_DIR "MPFR C++ (mpreal.h)")
ormeca_note_missing(ORMECA_MPFR_INCLUDE_DIR "MPFR (mpfr.h)")
ormeca_note_missing(ORMECA_MPFR_LIBRARY "MPFR (libmpfr)")
ormeca_note_missing(ORMECA_GMP_LIBRARY "GMP (libgmp)")
ormeca_note_missing(Threads_FOUND "a thread library")

if(NOT ORMECA_MISSING_DEPENDENCIES AND NOT TARGET ormeca::mpfr)
    add_library(ormeca::gmp UNKNOWN IMPORTED ${ORMECA_DEPENDENCIES_GLOBAL})
    set_target_properties(ormeca::gmp PROPERTIES IMPORTED_LOCATION "${ORMECA_GMP_LIBRARY}")
    add_library(ormeca::mpfr UNKNOWN IMPORTED ${ORMECA_DEPENDENCIES_GLOBAL})
    set_target_properties(ormeca::mpfr PROPERTIES
        IMPORTED_LOCATION "${ORMECA_MPFR_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${ORMECA_MPREAL_INCLUDE_DIR};${ORMECA_MPFR_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES ormeca::gmp)
endif()
