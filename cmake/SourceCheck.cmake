# The source check (target source_check, not part of "all"; scripts/test builds it): every source of ours
# compiled alone, as a build without unity batches compiles it. In a unity batch a file sees every header
# the files before it included, so a source that does not include a header of ours that it uses still
# builds there, and fails only where the batches are off.
#
# Parsed only (cmake/syntax-only): a missing include and the front end's warnings show without making code,
# which the main build does for the same sources. Each check reads its target's own precompiled header
# (Qt, Google Test: never a header of ours, so it hides no missing include of ours), built once by the
# main build: the check's compile line is its target's. A target of one source compiles it alone already
# and needs no check.

# orvex_source_check(<target>): an object library of <target>'s own .cpp files, each parsed alone with
# what <target> is compiled with.
function(orvex_source_check target)
  if(NOT TARGET source_check)
    add_custom_target(source_check)
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      list(APPEND files ${source})
    endif()
  endforeach()
  list(LENGTH files count)
  get_target_property(unity ${target} UNITY_BUILD)
  if(count LESS 2 OR NOT unity)
    return()
  endif()
  set(name source_check_${target})
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${files})
  # What the target takes from what it links (include paths, definitions, SYSTEM headers), PRIVATE links
  # included; a library's own PUBLIC part through the library itself.
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    target_link_libraries(${name} PRIVATE ${links})
  endif()
  get_target_property(type ${target} TYPE)
  if(type MATCHES "LIBRARY$")
    target_link_libraries(${name} PRIVATE ${target})
  endif()
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${name} APPEND PROPERTY ${property} ${value})
    endif()
  endforeach()
  get_target_property(headers ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(headers)
    target_precompile_headers(${name} REUSE_FROM ${target})
  elseif(reused)
    target_precompile_headers(${name} REUSE_FROM ${reused})
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTORCC OFF AUTOUIC OFF
    CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
  add_dependencies(source_check ${name})
endfunction()
