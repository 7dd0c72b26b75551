# The Qt 6 Widgets application is added here once its sources exist.
