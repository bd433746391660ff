# COPYRIGHT_YEARS: the years the shipped notices name, from the project's
# first year to the release's (the last commit's, cmake/release_date.cmake),
# so that a commit in a new year takes them there without anyone typing it.
# The first year is kept here, not read from git: a shallow clone or an
# unpacked source archive has no first commit (packaging.copyright_years
# checks it against the history where there is one).
set(PROJECT_FIRST_YEAR 2026)
# string(TIMESTAMP) tells the time of SOURCE_DATE_EPOCH when it is set.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${RELEASE_DATE_EPOCH})
string(TIMESTAMP release_year "%Y" UTC)
if(saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()
if(release_year STREQUAL PROJECT_FIRST_YEAR)
  set(COPYRIGHT_YEARS ${PROJECT_FIRST_YEAR})
else()
  set(COPYRIGHT_YEARS ${PROJECT_FIRST_YEAR}-${release_year})
endif()

# The shipped texts that name them: the Debian copyright and users' README,
# and the DOS release's two texts.
set(SHIPPED_TEXTS_DIR ${CMAKE_BINARY_DIR}/shipped-texts)
foreach(text copyright README FILE_ID.DIZ README.TXT)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${text}.in ${SHIPPED_TEXTS_DIR}/${text} @ONLY)
endforeach()
