# The library whose thread-local blocks the leak-check tests place; loaded at run time, as the
# graphics driver is.
add_library(dynamic_tls_module MODULE "${d}/DynamicTlsModule.c")
add_dependencies(${target} dynamic_tls_module)
target_compile_definitions(${target} PRIVATE DYNAMIC_TLS_MODULE="$<TARGET_FILE:dynamic_tls_module>")
target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
