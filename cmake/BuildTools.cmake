# The art generator runs during the build, so it and every library it links are built optimised
# and without the sanitizers, whatever the configuration of the rest of the tree: a program built
# without them cannot link code built with them.
function(hs_build_tool_options target)
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-O2" LINK_OPTIONS "")
  if(HS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
