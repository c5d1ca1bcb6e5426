# The libraries ormeca is built on, as imported targets: ormeca::gmp, and
# ormeca::mpfr with the include directories of mpfr.h and mpreal.h (MPFR C++).
find_path(ORMECA_MPREAL_INCLUDE_DIR mpreal.h REQUIRED)
find_path(ORMECA_MPFR_INCLUDE_DIR mpfr.h REQUIRED)
find_library(ORMECA_MPFR_LIBRARY mpfr REQUIRED)
find_library(ORMECA_GMP_LIBRARY gmp REQUIRED)
find_package(Threads REQUIRED)

if(NOT TARGET ormeca::mpfr)
    add_library(ormeca::gmp UNKNOWN IMPORTED ${ORMECA_DEPENDENCIES_GLOBAL})
    set_target_properties(ormeca::gmp PROPERTIES IMPORTED_LOCATION "${ORMECA_GMP_LIBRARY}")
    add_library(ormeca::mpfr UNKNOWN IMPORTED ${ORMECA_DEPENDENCIES_GLOBAL})
    set_target_properties(ormeca::mpfr PROPERTIES
        IMPORTED_LOCATION "${ORMECA_MPFR_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${ORMECA_MPREAL_INCLUDE_DIR};${ORMECA_MPFR_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES ormeca::gmp)
endif()
