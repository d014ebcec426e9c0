# Build-time generators (bank builder, skin generator, resource embedder) run on
# the build machine. Natively they are targets of this build; a cross-build
# runs the ones of a native build given as -DKORVAST_NATIVE_BUILD=<dir>.
set(KORVAST_NATIVE_BUILD "" CACHE PATH "Native build folder whose generators a cross-build runs")

# korvast_generator_path(<out-var> <tool-target-name>)
function(korvast_generator_path out tool)
  if(CMAKE_CROSSCOMPILING)
    if(NOT KORVAST_NATIVE_BUILD)
      message(FATAL_ERROR "cross-build needs -DKORVAST_NATIVE_BUILD=<native build folder>")
    endif()
    set(${out} ${KORVAST_NATIVE_BUILD}/bin/${tool} PARENT_SCOPE)
  else()
    set(${out} $<TARGET_FILE:${tool}> PARENT_SCOPE)
  endif()
endfunction()

# korvast_add_generator(<name> src...): a native-only build tool placed in bin/.
function(korvast_add_generator name)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
