# The hook's test starts a Java virtual machine in-process; without a JDK it only reports a skip.
if(TARGET hs_android)
  target_link_libraries(${target} PRIVATE hs_android hs_jvm)
  target_compile_definitions(${target} PRIVATE HS_HAVE_JNI=1)
endif()
