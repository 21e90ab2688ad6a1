# Read by cpack (CPACK_PROJECT_CONFIG_FILE) for a package of another
# architecture: dpkg-shlibdeps, which CPack runs for Depends, looks up the
# libraries of the architecture dpkg-architecture names, and so the libraries
# of that architecture installed through multiarch.
set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
