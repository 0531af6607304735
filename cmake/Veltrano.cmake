# Shared build helpers.

function(veltrano_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Adds a source folder: every .cpp in it goes to veltrano_core, except the files named
# after GUI, which go to veltrano_gui (windows, frames, dialogs and controls).
#   veltrano_folder(GUI frFoo.cpp sTrackBar.cpp)
function(veltrano_folder)
  cmake_parse_arguments(A "" "" "GUI" ${ARGN})
  file(GLOB core_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(gui_src "")
  foreach(f IN LISTS A_GUI)
    list(REMOVE_ITEM core_src ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    list(APPEND gui_src ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    string(REGEX REPLACE "\\.cpp$" ".h" hdr ${f})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${hdr})
      list(REMOVE_ITEM core_src ${CMAKE_CURRENT_SOURCE_DIR}/${hdr})
      list(APPEND gui_src ${CMAKE_CURRENT_SOURCE_DIR}/${hdr})
    endif()
  endforeach()
  if(core_src)
    target_sources(veltrano_core PRIVATE ${core_src})
  endif()
  if(gui_src)
    target_sources(veltrano_gui PRIVATE ${gui_src})
  endif()
endfunction()

# What every test executable is compiled and linked with (and the target that precompiles their
# headers, which must match it).
function(veltrano_test_settings target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE veltrano_desk_harness veltrano_gui Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    VELTRANO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    VELTRANO_BIN_DIR="${VELTRANO_BIN_DIR}")
  veltrano_warnings(${target})
  # The ThreadSanitizer build skips the cases that start another program
  # (tests/common/ChildProcesses.h says why).
  if(VELTRANO_TSAN)
    target_compile_definitions(${target} PRIVATE VELTRANO_TSAN_BUILD)
  endif()
  # A test file is mostly calls into the libraries and the expansion of Google Test's macros, which
  # the optimiser spends over half of the file's compile time on for no faster test: the test
  # executables' own code is compiled with -Og (the libraries under test keep the build's level).
  # The tests' precompiled headers are built through this function too, so the levels match.
  if(NOT VELTRANO_OPTIMIZE_TESTS AND NOT VELTRANO_FUZZ)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>)
  endif()
endfunction()

# Qt's moc runs over a target's files before they compile and leaves a file of its output to
# compile as well: a few seconds of processor time per executable, for nothing when none of the
# target's own files declares a Qt object (most test folders and every benchmark).
function(veltrano_moc_only_where_needed target)
  foreach(file ${ARGN})
    file(STRINGS ${file} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(declares)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# One test executable per tests/ folder: every .cpp in it, with the common main.
function(veltrano_test_folder name)
  file(GLOB src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT src)
    return()
  endif()
  add_executable(test_${name} ${src} ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  veltrano_moc_only_where_needed(test_${name} ${src} ${headers})
  veltrano_test_settings(test_${name})
  target_link_libraries(test_${name} PRIVATE ${ARGN})
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # One set of precompiled headers serves every test executable (tests/CMakeLists.txt).
  veltrano_reuse_precompiled_headers(test_${name} veltrano_test_pch)
  # Each batch of test files loads the tests' precompiled headers (over 200 MB) once: sixteen
  # files a batch halve that work over the suite; every name a test file keeps to itself is
  # unique in its folder anyway.
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  # Test files are batched like the libraries: their file-local helpers carry names of their own
  # (or live in tests/common), so that no two files of a folder define one name.
  veltrano_register_tests(test_${name})
endfunction()

# How a test executable's cases reach ctest. By default in shards: each shard is one process
# running a share of the cases (Google Test's own sharding), so that the suite does not start a
# process, a QApplication and an offscreen platform for every one of its thousands of cases (that
# start-up was half of the suite's processor time). A folder whose cases take long gets more
# shards (VELTRANO_TEST_SHARDS_<target>, tests/CMakeLists.txt), so that they spread over the
# cores. VELTRANO_TEST_PER_CASE registers every case on its own, for `ctest -R <case>`.
#
# Each shard has a time limit of its own (VELTRANO_TEST_TIMEOUT_<target>, else
# VELTRANO_TEST_TIMEOUT, seconds; tests/CMakeLists.txt), well above its slowest passing run on two
# loaded cores: a case that hangs fails its shard with ctest's "Timeout", and the run goes on. The
# sanitizer builds run the same cases several times slower and get a multiple of it.
function(veltrano_test_timeout target out)
  set(seconds ${VELTRANO_TEST_TIMEOUT})
  if(DEFINED VELTRANO_TEST_TIMEOUT_${target})
    set(seconds ${VELTRANO_TEST_TIMEOUT_${target}})
  endif()
  if(VELTRANO_TSAN)
    math(EXPR seconds "${seconds} * 5")
  elseif(VELTRANO_SANITIZE)
    math(EXPR seconds "${seconds} * 3")
  endif()
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

function(veltrano_register_tests target)
  veltrano_test_timeout(${target} timeout)
  if(VELTRANO_TEST_PER_CASE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout})
    return()
  endif()
  set(shards 1)
  if(DEFINED VELTRANO_TEST_SHARDS_${target})
    set(shards ${VELTRANO_TEST_SHARDS_${target}})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE 0 ${last})
    add_test(NAME ${target}/${i} COMMAND ${target})
    set_tests_properties(${target}/${i} PROPERTIES TIMEOUT ${timeout}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# One benchmark executable per .cpp in bench/.
function(veltrano_benchmark file)
  get_filename_component(name ${file} NAME_WE)
  add_executable(${name} ${file})
  veltrano_moc_only_where_needed(${name} ${file})
  target_link_libraries(${name} PRIVATE veltrano_core benchmark::benchmark ${ARGN})
  # The core reads the audio companion's beat (the clocks library) from the LED effects' audio
  # input; which batch of the core a benchmark pulls in decides whether it needs that, so every
  # benchmark has it last on its line.
  if(TARGET veltrano_clocks)
    target_link_libraries(${name} PRIVATE veltrano_clocks)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  veltrano_warnings(${name})
  # The core's precompiled headers: a benchmark is compiled with the core's flags and definitions.
  veltrano_reuse_precompiled_headers(${name} veltrano_core)
endfunction()

# Precompiled headers: the Qt and standard headers nearly every file includes are parsed once per
# kind of target instead of once per file. Test and benchmark executables reuse the headers of a
# target built with their own flags, so each kind is compiled only once.
set(VELTRANO_PCH_CORE
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
  <mutex> <vector>
  <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QLoggingCategory> <QObject>
  <QString> <QStringList> <QTimer> <QVariant>)
set(VELTRANO_PCH_GUI ${VELTRANO_PCH_CORE}
  <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame>
  <QGridLayout> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget>
  <QMenu> <QMouseEvent> <QPainter> <QPushButton> <QScreen> <QScrollBar> <QSpinBox> <QVBoxLayout>
  <QWidget>)
set(VELTRANO_PCH_TEST ${VELTRANO_PCH_GUI}
  <gtest/gtest.h> <QProcess> <QStandardPaths> <QTemporaryDir> <QTest>)

function(veltrano_precompiled_headers target kind)
  if(VELTRANO_PCH)
    target_precompile_headers(${target} PRIVATE ${VELTRANO_PCH_${kind}})
    veltrano_moc_file_without_pch(${target})
  endif()
endfunction()

# A target takes the precompiled headers of another built with the same flags and definitions
# (the benchmarks the core's, the test executables the tests' own), so that each set is compiled
# once.
function(veltrano_reuse_precompiled_headers target from)
  if(VELTRANO_PCH AND TARGET ${from})
    target_precompile_headers(${target} REUSE_FROM ${from})
    veltrano_moc_file_without_pch(${target})
  endif()
endfunction()

# Qt's automatic moc gives every target a file of its moc output, empty for all but the GUI
# library. Loading a target's precompiled headers (150 to 220 MB) costs that empty file several
# seconds of processor time, a sixth of a cold build over all test and benchmark executables:
# such files compile without them. The GUI library's file holds its moc outputs and keeps them.
function(veltrano_moc_file_without_pch target)
  if(NOT target STREQUAL "veltrano_gui")
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
