# Run by cpack -G DEB on the staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS):
# turns the plain install into what a Debian package holds. The programs, which
# cpack has stripped of their symbols, lose the .comment section (the compilers'
# version strings) as dh_strip removes it. The manual pages are
# compressed with gzip -9n (no name, no time stamp, so the same pages give the
# same bytes), and /usr/share/doc/PACKAGE gets the copyright file and the
# compressed changelog, whose first entry must name the package's version.
# Last, every staged folder gets the mode 0755, whatever the umask.
set(staged "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT IS_DIRECTORY "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}")
  message(FATAL_ERROR "deb-staging: no staged tree in ${staged}")
endif()
set(share "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
set(doc "${share}/doc/${CPACK_PACKAGE_NAME}")

file(STRINGS "${CPACK_DRAWTOOLS_PACKAGING_DIR}/changelog" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "deb-staging: the changelog's first entry is '${first_line}', "
                      "not version ${CPACK_PACKAGE_VERSION} of ${CPACK_PACKAGE_NAME}")
endif()

file(GLOB programs "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
  if(IS_SYMLINK "${program}")
    continue()
  endif()
  file(READ "${program}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_DRAWTOOLS_STRIP}" --remove-section=.comment "${program}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "deb-staging: strip --remove-section=.comment ${program} failed")
    endif()
  endif()
endforeach()

file(GLOB pages "${share}/man/man*/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9n "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "deb-staging: gzip -9n ${page} failed")
    endif()
  endif()
endforeach()

file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_DRAWTOOLS_PACKAGING_DIR}/copyright" "${doc}/copyright")
file(COPY_FILE "${CPACK_DRAWTOOLS_PACKAGING_DIR}/changelog" "${doc}/changelog")
execute_process(COMMAND gzip -9n "${doc}/changelog" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "deb-staging: gzip -9n ${doc}/changelog failed")
endif()
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Every staged folder is made 0755: the install creates them with the mode its
# umask leaves (drwx------ under umask 077), and no install directory
# permission reaches the folders that cpack stages.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${staged}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
