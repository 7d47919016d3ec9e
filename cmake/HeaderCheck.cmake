# The header check (target header_check, not part of "all"; scripts/test builds it): every header of ours
# compiled alone, without the precompiled header and without unity batches, both of which would hide a
# header that does not include what it uses.

# orvex_header_check(<name> <usage target> <header>...): an object library of one file per header, each
# holding only that header's #include, compiled with the include paths and definitions of <usage target>.
function(orvex_header_check name usage)
  set(sources)
  foreach(header IN LISTS ARGN)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
    set(source ${PROJECT_BINARY_DIR}/header_check/${rel}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${name} PRIVATE ${usage})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  if(NOT TARGET header_check)
    add_custom_target(header_check)
  endif()
  add_dependencies(header_check ${name})
endfunction()

# The headers of src/ go with the library that lists them (a core header must build without Qt Widgets),
# those of app/ with the families' library. tests/CMakeLists.txt checks the tests' headers with its own
# support library (the test libraries' imported targets are known only there).
function(orvex_add_header_checks)
  file(GLOB_RECURSE src_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h)
  get_target_property(core_sources orvex_core SOURCES)
  set(core_headers)
  set(ui_headers)
  foreach(header IN LISTS src_headers)
    if(header IN_LIST core_sources)
      list(APPEND core_headers ${header})
    else()
      list(APPEND ui_headers ${header})
    endif()
  endforeach()
  orvex_header_check(header_check_core orvex_core ${core_headers})
  orvex_header_check(header_check_ui orvex_ui ${ui_headers})
  file(GLOB_RECURSE app_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.h)
  orvex_header_check(header_check_app orvex_families ${app_headers})
endfunction()
