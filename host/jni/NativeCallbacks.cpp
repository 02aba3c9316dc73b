// The two native methods of the host activity, exported under the JNI's naming rule for the
// activity class of this build (VERDALO_HOST_ACTIVITY_CLASS). The host may call them from any
// thread.

#include <jni.h>

#include "host/jni/JniNames.h"
#include "platform/NativeInterface.h"

extern "C" {

JNIEXPORT void JNICALL VERDALO_JNI_UNZIP_CALLBACK(JNIEnv*, jclass, jboolean success) {
    nativeUnzipCallBack(success != JNI_FALSE);
}

JNIEXPORT void JNICALL VERDALO_JNI_IMAGE_CALLBACK(JNIEnv*, jclass, jboolean success) {
    nativeImageDownloaded(success != JNI_FALSE);
}

}  // extern "C"
