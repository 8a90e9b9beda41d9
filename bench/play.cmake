# The play benchmarks build plays on the generated art.
if(TARGET assets)
  add_dependencies(${target} assets)
endif()
