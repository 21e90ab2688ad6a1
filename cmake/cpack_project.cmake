# Read by cpack (CPACK_PROJECT_CONFIG_FILE) before it packages anything.
# Every file in the package, and the package itself, is dated by the commit
# (SOURCE_DATE_EPOCH, worked out now rather than when the build folder was
# set up, which may have been several commits ago). For a package of another
# architecture, dpkg-shlibdeps (which CPack runs for Depends) looks up the
# libraries of the architecture dpkg-architecture names, and so those of that
# architecture installed through multiarch.
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
vx_source_date_epoch("${CPACK_VX_SOURCE_DIR}" vx_epoch)
set(ENV{SOURCE_DATE_EPOCH} "${vx_epoch}")
if(CPACK_VX_DEB_HOST_ARCH)
  set(ENV{DEB_HOST_ARCH} "${CPACK_VX_DEB_HOST_ARCH}")
endif()
