# Each subsystem folder under src/ gives two static libraries:
#   iw_<folder>_core  plain C++20, no Qt at all (so a widget header cannot be included there);
#   iw_<folder>_ui    the folder's ui/ subfolder, on Qt Widgets.
# Sources are picked up by glob so that adding a file needs no edit here.

function(iw_core_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  set(target iw_${folder}_core)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC iw_options ${ARG_DEPENDS} ${ARG_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE iw_options ${ARG_DEPENDS} ${ARG_LIBS})
  endif()
endfunction()

function(iw_ui_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/ui/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/ui/*.h)
  set(target iw_${folder}_ui)
  if(sources)
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PUBLIC iw_options iw_${folder}_core ${ARG_DEPENDS}
                                          Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE iw_options iw_${folder}_core ${ARG_DEPENDS}
                                             Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_LIBS})
  endif()
endfunction()

# One GoogleTest program per test folder, from every .cpp in it.
function(iw_test_program name dir)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE iw_options iw_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE iw_test_qt_main Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
