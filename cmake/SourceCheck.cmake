# The source check (target source_check, not part of "all"; scripts/test builds it): every source of ours
# compiled alone, as a build without unity batches compiles it. In a unity batch a file sees every header
# the files before it included, so a source that does not include a header of ours that it uses still
# builds there, and fails only where the batches are off.
#
# Object files only, nothing linked, at -O0: a missing include and the front end's warnings (a helper
# left unused once its file stands alone) show without the optimiser's time; the main build compiles the
# same code optimised. Each check keeps its target's precompiled header (Qt, Google Test: never a header of
# ours, so it hides no missing include of ours), built at -O0 for the check.

# orvex_source_check(<target>): an object library of <target>'s own .cpp files, compiled one by one with
# what <target> is compiled with. A target whose precompiled header is reused from another needs that
# other target's check first.
function(orvex_source_check target)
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
  target_compile_options(${name} PRIVATE -O0)
  get_target_property(headers ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(headers)
    target_precompile_headers(${name} PRIVATE ${headers})
  elseif(reused)
    target_precompile_headers(${name} REUSE_FROM source_check_${reused})
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  if(NOT TARGET source_check)
    add_custom_target(source_check)
  endif()
  add_dependencies(source_check ${name})
endfunction()
