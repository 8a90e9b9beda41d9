# The play tests run on the generated art.
if(TARGET assets)
  add_dependencies(${target} assets)
endif()
