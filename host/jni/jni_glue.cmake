# The JNI glue for an Android host: the host glue over a JavaVM and the exported native callbacks.
# A build that links it includes this file and calls verdalo_add_jni_glue(<target>).

set(VERDALO_JNI_DIR ${CMAKE_CURRENT_LIST_DIR})

# "Java_" followed by the class path under the JNI's escaping: '_' -> "_1", '$' -> "_00024",
# '/' -> '_'.
function(verdalo_jni_class_prefix out class_path)
  if(NOT class_path MATCHES "^[A-Za-z0-9_$]+(/[A-Za-z0-9_$]+)*$")
    message(FATAL_ERROR "VERDALO_HOST_ACTIVITY_CLASS \"${class_path}\" is no class path like org/verdalo/app/AppActivity")
  endif()
  string(REPLACE "_" "_1" mangled "${class_path}")
  string(REPLACE "$" "_00024" mangled "${mangled}")
  string(REPLACE "/" "_" mangled "${mangled}")
  set(${out} "Java_${mangled}" PARENT_SCOPE)
endfunction()

# Adds the glue's sources to target and the generated header host/jni/JniNames.h to its include
# path; the target must also see the game's Classes folder and the JNI headers.
function(verdalo_add_jni_glue target)
  verdalo_jni_class_prefix(VERDALO_JNI_CLASS_PREFIX "${VERDALO_HOST_ACTIVITY_CLASS}")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/jni_generated)
  configure_file(${VERDALO_JNI_DIR}/JniNames.h.in ${generated}/host/jni/JniNames.h @ONLY)
  file(GLOB sources CONFIGURE_DEPENDS ${VERDALO_JNI_DIR}/*.cpp)
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PUBLIC ${generated})
endfunction()
