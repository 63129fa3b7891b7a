# Shared compile settings for every target of the project.
function(cantomelle_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CANTOMELLE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# cantomelle_library(<folder-name> SOURCES ... LINKS ...): one static library per src/ folder.
function(cantomelle_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(cantomelle_${name} STATIC ${ARG_SOURCES})
  cantomelle_target_defaults(cantomelle_${name})
  target_include_directories(cantomelle_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(cantomelle_${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# cantomelle_test(<name> [WIDGETS] [THREADS] SOURCES ... LINKS ...): one GoogleTest executable per
# tests/ folder. WIDGETS gives the tests a QApplication instead of a QCoreApplication; THREADS
# labels tests of work on other threads "threads", the ones the tsan preset runs. SERIAL runs each
# test alone, for tests that judge pixels a busy machine draws late. LABEL adds a label of its own.
# PREFIX goes in front of every test's name, so that `ctest -R` can pick out a folder's tests.
function(cantomelle_test name)
  cmake_parse_arguments(ARG "WIDGETS;THREADS;SERIAL" "LABEL;PREFIX" "SOURCES;LINKS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  cantomelle_target_defaults(test_${name})
  if(ARG_WIDGETS)
    set(main cantomelle_test_main_widgets)
  else()
    set(main cantomelle_test_main)
  endif()
  target_link_libraries(test_${name} PRIVATE ${main} ${ARG_LINKS})
  target_compile_definitions(test_${name} PRIVATE CANTOMELLE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set(labels "")
  if(ARG_THREADS)
    set(labels threads)
  endif()
  if(ARG_LABEL)
    list(APPEND labels ${ARG_LABEL})
  endif()
  # An empty value would vanish from the list and shift the pairs after it (RUN_SERIAL then
  # became a label), so LABELS is given only with a label.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(labels)
    list(JOIN labels "\\;" joined)
    list(APPEND properties LABELS "${joined}")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_PREFIX}" PROPERTIES ${properties})
endfunction()
